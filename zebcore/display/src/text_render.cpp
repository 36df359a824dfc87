// The renderer's routines for texts, attributes and shapes, and the text-metrics exports.
#include <cstring>

#include "cursor.h"
#include "database.h"
#include "display.h"
#include "errors.h"
#include "fonts.h"
#include "grip.h"
#include "iterator.h"
#include "settings.h"
#include "table_fields.h"
#include "text.h"

namespace {

// Results of the entity routines: no record to work on, handled, and passed over on purpose, as
// for a hidden entity.
constexpr int16_t kFailed = 0, kDrawn = 1, kSkipped = 2;

void copy(double* out, const Vec3& v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

// ownNormal is an exact comparison, so the usual normal (0, 0, 1) saves the coordinate-system step
// for every point.
StrokeFrame frameOf(const Vec3& normal, double rotation) {
  StrokeFrame f{};
  f.rotation = rotation;
  copy(f.normal, normal);
  f.ownNormal = normal.z != 1.0;
  return f;
}

// The fields that TEXT and the attribute entities share, so that one routine serves both. The
// string is borrowed from the record and must not be used after the record is gone.
struct TextFields {
  int32_t layer, style;
  Vec3 start;
  const char* text;
  int32_t generation;
  double height, rotation, xScale, oblique, thickness;
  Vec3 normal;
};

// The values are matched to TextFields by position; a field added or moved there has to be changed
// in both overloads.
TextFields fieldsOf(const EntityRecord* r, const TextBody& t) {
  return {r->Layer, t.Style, t.Start, t.String, t.GenerationFlags, t.Height, t.Rotation, t.XScale, t.ObliqueAngle,
          r->Thickness, t.Normal};
}

TextFields fieldsOf(const EntityRecord* r, const AttdefBody& a, bool tag) {
  return {r->Layer, a.Style, a.Start, tag ? a.Tag : a.String, a.GenerationFlags, a.Height, a.Rotation, a.XScale,
          a.ObliqueAngle, r->Thickness, a.Normal};
}

// Draws (no box) or measures (box) one text in its style.
int16_t drawTextCommon(DisplayContext* c, EntityCursor* k, const TextFields& f, TextBox* box) {
  zebv_LayerBracketBegin(c, k, f.layer);
  // Only drawing uses the frame. Measuring gets the rotation as a separate argument and applies it
  // to the finished points.
  StrokeFrame frame = frameOf(f.normal, box ? 0 : f.rotation);
  // A height of 0 would collapse every stroke, so 1 is used.
  double height = f.height == 0 ? 1.0 : f.height;
  // Must precede the stroking, which takes its scale from the glyph map and big font held by the
  // cursor.
  zeb_SelectStyleFont(k, f.style);
  const int16_t vertical = (zebv_TableByte(k->database, tf::StyleFlags, f.style) & 4) ? 1 : 0;
  double xScale = f.xScale;
  // Strokes scale in x by width factor times height. Negating both (flag 4) therefore leaves x as
  // it was and turns only y over, while negating the width factor alone (flag 2) makes the text
  // run to the left. With both flags the width factor is negated twice and only the height stays
  // negative.
  if (f.generation & 4) xScale = -xScale, height = -height;
  if (f.generation & 2) xScale = -xScale;
  double start[3];
  copy(start, f.start);
  if (box) zebv_GetTextBox(c, k, start, height, f.text, xScale, vertical, f.oblique, f.thickness, f.rotation, box);
  else zebv_DrawText(c, k, start, height, f.text, xScale, vertical, f.oblique, f.thickness, &frame);
  zebv_LayerBracketEnd(c, k, f.layer);
  // Comes after the strokes, since their glyphs are read from the big font.
  zebv_FreeBigFont(k);
  return kDrawn;
}

// A text in the other space, or one whose colour selection refuses it, is passed over before its
// layer bracket is opened.
int16_t text(DisplayContext* c, EntityCursor* k, const EntityRecord* r, TextBox* box) {
  if (r == nullptr) return kFailed;
  if (!zebv_SpaceTest(c, k, r->Space)) return kSkipped;
  if (!zebv_SelectColor(c, k, r->Layer, static_cast<int16_t>(r->Color))) return kSkipped;
  return drawTextCommon(c, k, fieldsOf(r, r->body.Text), box);
}

// An attribute drawn as its value or (an ATTDEF of the entity section) as its tag.
int16_t attribute(DisplayContext* c, EntityCursor* k, const EntityRecord* r, bool tag, TextBox* box) {
  if (r == nullptr) return kFailed;
  if (!zebv_SpaceTest(c, k, r->Space)) return kSkipped;
  int32_t mode = zeb_Settings(c->Settings)->AttDisp;
  // Setting 2 leaves the choice to the drawing's Attmode: 0 shows no attributes, 1 hides the
  // invisible ones, 2 shows them all.
  if (mode == 2) {
    const int32_t attMode = zebv_HeaderShort(k->database, hv::Attmode, 1);
    if (attMode == 0) return kSkipped;
    if (attMode == 1) mode = 0;
    else if (attMode == 2) mode = 1;
  }
  const AttdefBody& a = r->body.Attdef;
  // Bit 1 marks an invisible attribute. Tags are exempt, so a definition in the entity section
  // still shows.
  if (!tag && (a.AttributeFlags & 1) && mode == 0) return kSkipped;
  DrawingDatabase* db = k->database;
  const MinsertState* state = zebv_CursorState(k);
  // An attribute on layer 0 takes over the layer held in the cursor's state. Its own colour is
  // kept only when positive; otherwise the state's attributeColor is used.
  if (!tag && r->Layer == db->layer0 && state && state->attributeLayer >= 0) {
    const int32_t layer = state->attributeLayer;
    if (zebv_LayerHidden(db, layer) == 1) return kSkipped;
    const int16_t color = static_cast<int16_t>(r->Color);
    zebv_SelectColor(c, k, layer, color > 0 ? color : state->attributeColor);
  } else if (!zebv_SelectColor(c, k, r->Layer, static_cast<int16_t>(r->Color))) {
    return kSkipped;
  }
  return drawTextCommon(c, k, fieldsOf(r, a, tag), box);
}

// An ATTDEF of a block being drawn shows only when it is constant (as its value); one of the entity
// section shows its tag.
int16_t attdef(DisplayContext* c, EntityCursor* k, const EntityRecord* r, TextBox* box) {
  if (r == nullptr) return kFailed;
  // A current stream other than the entity stream means a block is being drawn. Bit 2 marks a
  // constant attribute; the others are passed over here, as their values come with the ATTRIB
  // entities of each insertion.
  if (k->current != k->entityStream) {
    if (!(r->body.Attdef.AttributeFlags & 2)) return kSkipped;
    return attribute(c, k, r, false, box);
  }
  return attribute(c, k, r, true, box);
}

}  // namespace

// The drawing entries pass a null box; zebv_EntityTextBox goes through the same routines with a
// real one, so both obey the same visibility rules.
int16_t zebv_DrawTextEntity(DisplayContext* c, EntityCursor* k, const EntityRecord* r) { return text(c, k, r, nullptr); }
int16_t zebv_DrawAttdef(DisplayContext* c, EntityCursor* k, const EntityRecord* r) { return attdef(c, k, r, nullptr); }
int16_t zebv_DrawAttrib(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  return attribute(c, k, r, false, nullptr);
}

int16_t zebv_DrawShapeEntity(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (r == nullptr) return kFailed;
  if (!zebv_SpaceTest(c, k, r->Space)) return kSkipped;
  if (!zebv_SelectColor(c, k, r->Layer, static_cast<int16_t>(r->Color))) return kSkipped;
  const ShapeBody& shape = r->body.Shape;
  char file[72] = "";
  // The font name of the style names the shape file. Failure leaves here, before the layer bracket
  // opens, so that no bracket stays open.
  if (!zeb_Delivered(zeb_AccessTableString(1, k->database, tf::StyleFont, shape.Style, file, sizeof file)) ||
      !zeb_LoadShapeFile(k->database, file))
    return kSkipped;
  zebv_LayerBracketBegin(c, k, r->Layer);
  const StrokeFrame frame = frameOf(shape.Normal, shape.Rotation);
  double insert[3];
  copy(insert, shape.InsertPoint);
  zebv_DrawShape(c, k, insert, shape.Size, shape.Number, shape.XScale, shape.ObliqueAngle, r->Thickness, &frame);
  zebv_LayerBracketEnd(c, k, r->Layer);
  return kDrawn;
}

int16_t zebv_EntityTextBox(DisplayContext* c, EntityCursor* k, double* p1, double* p2, double* p3, double* p4,
                           int32_t full) {
  const int type = k->type;
  if (type >= 128 || type < 0) return kSkipped;
  // Starts at zero, so a skipped text or an entity of another type gives back four zero points.
  // Null output pointers are passed over below.
  TextBox box{};
  box.FullMetrics = static_cast<int16_t>(full ? 1 : 0);
  int16_t result = kFailed;
  if (type == kEntityText) result = text(c, k, k->record, &box);
  else if (type == kEntityAttdef) result = attdef(c, k, k->record, &box);
  else if (type == kEntityAttrib) result = attribute(c, k, k->record, false, &box);
  double* out[4] = {p1, p2, p3, p4};
  const double* points[4] = {box.TopLeft, box.BottomLeft, box.RightEnd, box.MiddleLeft};
  for (int i = 0; i < 4; ++i)
    if (out[i]) std::memcpy(out[i], points[i], 3 * sizeof(double));
  return result;
}

namespace {

int32_t textMetrics(Grip* grip, Grip* entity, double* p1, double* p2, double* p3, double* p4, int32_t full) {
  // The type is asked for only once the grip is known to hold an entity; -1 then fails the test
  // below like any other unsuitable type.
  const int32_t type = zeb_EntityOfGrip(entity) ? ZEB_GetEntityType(entity) : -1;
  if (type != kEntityText && type != kEntityAttdef && type != kEntityAttrib) return 0;
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  if (d == nullptr) return 0;
  if (d->Cursor == nullptr) {
    zeb_SetError(grip, kErrDisplayIncomplete);
    return 0;
  }
  EntityCursor* k = zebv_Innermost(d->Cursor);
  if (!zeb_LoadCursorEntity(k, entity)) return 0;
  zebv_ForgetTableFacts();
  // The result is handed on as it is, so a text that was passed over answers 2, with zero points.
  const int32_t result = zebv_EntityTextBox(d->Context, k, p1, p2, p3, p4, full);
  // The record stays with the entity grip.
  k->type = 0;
  // The cursor only borrowed the entity's record. It goes back to the scratch record so that later
  // work does not read or release one that belongs to the entity grip.
  k->record = zeb_ScratchRecord();
  k->borrowed = false;
  return result;
}

}  // namespace

ZEB_API int32_t ZEBV_GetTextMetrics(Grip* grip, Grip* entity, double* p1, double* p2, double* p3, double* p4) {
  return textMetrics(grip, entity, p1, p2, p3, p4, 0);
}

// Counts pen-up moves too, so that the advance of a blank, for instance, widens the result.
ZEB_API int32_t ZEBV_GetFullTextMetrics(Grip* grip, Grip* entity, double* p1, double* p2, double* p3, double* p4) {
  return textMetrics(grip, entity, p1, p2, p3, p4, 1);
}
