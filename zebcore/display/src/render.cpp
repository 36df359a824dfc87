// The entity renderer: one routine per entity type turns a record into lines, filled quadrilaterals
// and colour changes through the pipeline. Results: 0 failed or not drawable, 1 drawn or nothing to
// draw, 2 hidden or skipped.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "constants.h"
#include "cursor.h"
#include "database.h"
#include "display.h"
#include "polylines.h"
#include "settings.h"
#include "table_fields.h"
#include "text.h"
#include "viewports.h"

namespace {

constexpr double kManyTurns = 1e6 * kTwoPi;
constexpr int16_t kFailed = 0, kDrawn = 1, kSkipped = 2;

using Render = int16_t (*)(DisplayContext*, EntityCursor*, const EntityRecord*);

void copy(double* out, const Vec3& v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

// Colour numbers as the colour rules read them: 256 (by layer, kept as 65535) is negative.
int32_t colorOf(const EntityRecord* r) { return static_cast<int16_t>(r->Color); }

// The checks every routine starts with: 0 to go on, else the routine's result.
int16_t prologue(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (r == nullptr) return kFailed;
  if (!zebv_SpaceTest(c, k, r->Space)) return kSkipped;
  if (!zebv_SelectColor(c, k, r->Layer, colorOf(r))) return kSkipped;
  return 0;
}

void toDisplay(DisplayContext* c, EntityCursor* k, double* p) {
  zebv_NestingTransform(k, p);
  zebv_PointToScreen(c, p);
}

// A centre and radius the curve routines can work with; others are dropped.
bool usableCurve(const Vec3& center, double radius) {
  const double p[3] = {center.x, center.y, center.z};
  return zebv_UsablePoint(p) && zebv_Usable(radius);
}

bool linetypes(DisplayContext* c) { return zeb_Settings(c->Settings)->Linetype != 0; }

int16_t drawLine(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (int16_t early = prologue(c, k, r)) return early;
  const LineBody& line = r->body.Line;
  double first[3], second[3], normal[3];
  copy(first, line.First);
  copy(second, line.Second);
  copy(normal, line.Normal);
  if (linetypes(c)) {
    int32_t lt = zebv_ResolveLinetype(k, r->Layer, r->LineType);
    if (lt > 0 && !zebv_LinetypeIsContinuous(c, k, lt, first, second) &&
        zebv_LinetypeSegment(c, k, lt, first, second, normal, r->Thickness))
      return kDrawn;
  }
  zebv_DrawThickLine(c, k, first, second, normal, r->Thickness);
  return kDrawn;
}

int16_t drawPoint(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (int16_t early = prologue(c, k, r)) return early;
  DrawingDatabase* db = k->database;
  const PointBody& point = r->body.Point;
  double p[3], normal[3];
  copy(p, point.Point);
  copy(normal, point.Normal);
  int32_t mode = static_cast<int16_t>(zebv_HeaderShort(db, hv::Pdmode, 0));
  if (r->Layer == db->layerDefpoints) mode = 0;
  if ((mode & 15) == 0) {
    double a[3], b[3];
    std::memcpy(a, p, sizeof a);
    std::memcpy(b, p, sizeof b);
    if (r->Thickness != 0)
      for (int i = 0; i < 3; ++i) b[i] += normal[i] * r->Thickness;
    zebv_NestingTransform(k, a);
    zebv_NestingTransform(k, b);
    zebv_EmitLine(c, a, b);
  }
  if (mode != 0) {
    double size = zebv_HeaderReal(db, hv::Pdsize, 0);
    if (size == 0) size = -5.0;
    if (size < 0) size = (c->View->Y2 - c->View->Y1) * zebv_UnitsPerPixel(c) * size * -0.005;
    const double h = 0.5 * size, x = p[0], y = p[1], z = p[2];
    auto line = [&](double x1, double y1, double x2, double y2) {
      double a[3] = {x1, y1, z}, b[3] = {x2, y2, z};
      zebv_DrawThickLine(c, k, a, b, normal, r->Thickness);
    };
    switch (mode & 15) {
      case 2:
        line(x + size, y, x - size, y);
        line(x, y + size, x, y - size);
        break;
      case 3: {
        const double d = 0.7 * size;
        line(x + d, y + d, x - d, y - d);
        line(x + d, y - d, x - d, y + d);
        break;
      }
      case 4: line(x, y, x, y + h); break;
      default: break;
    }
    if (mode & 32) {
      ArcShape arc{};
      std::memcpy(arc.center, p, sizeof p);
      zebv_WorldToEntity(arc.center, normal);
      std::memcpy(arc.normal, normal, sizeof normal);
      arc.radius = h;
      arc.thickness = r->Thickness;
      arc.optionalBits = r->OptionalBits;
      int32_t n = zebv_CurveSegmentCount(c, k, h, 2.0);
      double start[3] = {h, 0, 0};
      zebv_DrawArcChords(c, k, kTwoPi / n, &arc, n, start);
    }
    if (mode & 64) {
      line(x + h, y + h, x + h, y - h);
      line(x + h, y - h, x - h, y - h);
      line(x - h, y - h, x - h, y + h);
      line(x + h, y + h, x - h, y + h);
    }
  }
  return kDrawn;
}

// A circle (sweep 2 pi) or an arc from its start vector, dashed when its linetype asks for it.
void drawCurve(DisplayContext* c, EntityCursor* k, const EntityRecord* r, const ArcShape& arc, double sweep,
               int32_t n, double* start, const double* testA, const double* testB) {
  if (linetypes(c)) {
    int32_t lt = zebv_ResolveLinetype(k, r->Layer, r->LineType);
    double saved[3];
    std::memcpy(saved, start, sizeof saved);
    if (lt > 0 && !zebv_LinetypeIsContinuous(c, k, lt, testA, testB) &&
        zebv_LinetypeArc(c, k, lt, sweep, &arc, start))
      return;
    std::memcpy(start, saved, sizeof saved);
  }
  zebv_DrawArcChords(c, k, sweep / n, &arc, n, start);
}

ArcShape shapeOf(const EntityRecord* r, const Vec3& center, const Vec3& normal, double radius) {
  ArcShape arc{};
  copy(arc.center, center);
  copy(arc.normal, normal);
  arc.radius = radius;
  arc.thickness = r->Thickness;
  arc.optionalBits = r->OptionalBits;
  return arc;
}

int16_t drawCircle(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (int16_t early = prologue(c, k, r)) return early;
  const CircleBody& circle = r->body.Circle;
  if (!usableCurve(circle.Center, circle.Radius)) return kDrawn;
  ArcShape arc = shapeOf(r, circle.Center, circle.Normal, circle.Radius);
  int32_t n = zebv_CurveSegmentCount(c, k, circle.Radius, 2.0);
  double start[3] = {circle.Radius, 0, 0};
  double test[3] = {circle.Radius, 0, 0};
  drawCurve(c, k, r, arc, kTwoPi, n, start, test, test);
  return kDrawn;
}

int16_t drawArc(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (int16_t early = prologue(c, k, r)) return early;
  const ArcBody& a = r->body.Arc;
  double startAngle = a.StartAngle, endAngle = a.EndAngle;
  if (!usableCurve(a.Center, a.Radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return kDrawn;
  // Angles of many turns: both are reduced to one turn first, where a turn still has its precision.
  if (std::fabs(startAngle) > kManyTurns || std::fabs(endAngle) > kManyTurns) {
    startAngle = std::fmod(startAngle, kTwoPi);
    endAngle = std::fmod(endAngle, kTwoPi);
  }
  // The start is lowered by whole turns until it is not above the end.
  if (endAngle < startAngle) startAngle -= std::ceil((startAngle - endAngle) / kTwoPi) * kTwoPi;
  // A sweep of more than a turn draws the same circle again.
  const double sweep = std::min(endAngle - startAngle, kTwoPi);
  ArcShape arc = shapeOf(r, a.Center, a.Normal, a.Radius);
  int32_t n = zebv_CurveSegmentCount(c, k, a.Radius, sweep * kInversePi);
  double start[3] = {a.Radius * std::cos(startAngle), a.Radius * std::sin(startAngle), 0};
  double test[3] = {start[0], start[1], 0}, origin[3] = {0, 0, 0};
  drawCurve(c, k, r, arc, sweep, n, start, test, origin);
  return kDrawn;
}

int16_t drawTraceSolid(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (int16_t early = prologue(c, k, r)) return early;
  const TraceBody& t = r->body.Trace;
  double p[4][3], normal[3];
  copy(p[0], t.Point1);
  copy(p[1], t.Point2);
  copy(p[2], t.Point3);
  copy(p[3], t.Point4);
  // A fourth corner on the first makes the triangle 1-2-3 (arrowheads are built so); in the corner
  // order 1, 2, 4, 3 it would have no area and lose its third side, so it is drawn as the usual
  // triangle, whose third and fourth corners are one.
  if (std::memcmp(p[3], p[0], sizeof p[0]) == 0) std::memcpy(p[3], p[2], sizeof p[2]);
  copy(normal, t.Normal);
  int32_t fill = zeb_Settings(c->Settings)->FillSolid;
  if (fill == 2) fill = zebv_HeaderShort(k->database, hv::Fillmode, 1);
  if (fill != 0 && !zebv_ViewRotated(c) && normal[2] == 1.0) {
    for (auto& corner : p) zebv_NestingTransform(k, corner);
    zebv_EmitQuad(c, p[0], p[1], p[3], p[2]);
    return kDrawn;
  }
  for (auto& corner : p) zebv_EntityToWorld(corner, normal);
  if (r->Thickness != 0) {
    double e[3] = {normal[0] * r->Thickness, normal[1] * r->Thickness, normal[2] * r->Thickness};
    double q[4][3];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j) q[i][j] = p[i][j] + e[j];
    toDisplay(c, k, p[0]);
    toDisplay(c, k, q[0]);
    if (p[0][0] != q[0][0] || p[0][1] != q[0][1]) {
      for (int i = 1; i < 4; ++i) toDisplay(c, k, p[i]), toDisplay(c, k, q[i]);
      double* lines[12][2] = {{p[0], q[0]}, {q[0], q[1]}, {q[1], p[1]}, {p[1], p[0]}, {p[0], p[2]}, {p[2], q[2]},
                              {q[2], q[3]}, {q[3], p[3]}, {p[3], p[1]}, {p[2], p[3]}, {q[3], q[1]}, {q[2], q[0]}};
      for (auto& l : lines) zebv_EmitScreenLine(c, l[0], l[1]);
      return kDrawn;
    }
  } else {
    toDisplay(c, k, p[0]);
  }
  for (int i = 1; i < 4; ++i) toDisplay(c, k, p[i]);
  zebv_EmitScreenLine(c, p[0], p[1]);
  zebv_EmitScreenLine(c, p[1], p[3]);
  zebv_EmitScreenLine(c, p[3], p[2]);
  zebv_EmitScreenLine(c, p[2], p[0]);
  return kDrawn;
}

int16_t draw3dFace(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (int16_t early = prologue(c, k, r)) return early;
  const Face3dBody& f = r->body.Face3d;
  double p[4][3];
  copy(p[0], f.Point1);
  copy(p[1], f.Point2);
  copy(p[2], f.Point3);
  copy(p[3], f.Point4);
  for (auto& corner : p) toDisplay(c, k, corner);
  for (int edge = 0; edge < 4; ++edge)
    if (!(f.InvisibleEdges & (1 << edge))) zebv_EmitScreenLine(c, p[edge], p[(edge + 1) % 4]);
  return kDrawn;
}

int16_t drawBlock(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (r == nullptr) return kFailed;
  // The block's entities are placed relative to its base point.
  if (k->minsert && k->minsert->hasLevel) {
    TransformRecord& t = k->minsert->level.t;
    double base[3];
    copy(base, r->body.Block.BasePoint);
    for (int i = 0; i < 3; ++i) {
      t.Translation[i] -= base[i];
      if (t.Translation[i] != 0) t.Flags |= kTranslation;
    }
  }
  // An external reference is drawn from its own drawing, read through this cursor.
  if (k->minsert && (k->minsert->blockFlags & 4) && !(c->ExternalFlags & 1)) {
    zebv_RaiseXrefNesting(static_cast<ViewportSet*>(c->Viewports));
    return zebv_OpenXrefBlock(k, r);
  }
  return kDrawn;
}

int16_t drawEndBlock(DisplayContext*, EntityCursor*, const EntityRecord*) { return kDrawn; }

int16_t insertRecord(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (r == nullptr) return kFailed;
  if (!zebv_SpaceTest(c, k, r->Space)) return kSkipped;
  DrawingDatabase* db = k->database;
  const int32_t block = r->body.Insert.BlockNumber;
  if (block != kNoBlock) {
    if (block < 0 || block >= zebv_TableEntries(db, kBlockTable)) return kFailed;
    if (zebv_BlockFlags(db, block) & 0x80) return kFailed;
    if (db->blockShown == nullptr || db->blockShown[block] == 0) return kSkipped;
  }
  if (!zebv_SelectColor(c, k, r->Layer, colorOf(r))) {
    // The attributes that follow find their INSERT's layer hidden.
    if (MinsertState* s = zebv_CursorState(k)) s->attributeLayer = r->Layer;
    return kSkipped;
  }
  if (!zebv_EnterInsert(c, k, r)) return kFailed;
  // A cell entered: the block's entities are read next, inside its level. No cell (a count of 0):
  // nothing is drawn and no level is left open for the caller to end.
  int32_t cell = zebv_NextInsertCell(c, k);
  // Cells drawn as their extents are drawn too.
  if (cell == 2 && k->minsert && k->minsert->boxed) return kDrawn;
  return cell == 1 ? kDrawn : cell == 2 ? kSkipped : kFailed;
}

int16_t drawInsert(DisplayContext* c, EntityCursor* k, const EntityRecord* r) { return insertRecord(c, k, r); }

int16_t drawDimension(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (r == nullptr) return kFailed;
  if (!zebv_SpaceTest(c, k, r->Space)) return kSkipped;
  const DimensionBody& d = r->body.Dimension;
  EntityRecord insert{};
  insert.Space = r->Space;
  insert.Layer = r->Layer;
  insert.Color = r->Color;
  insert.Thickness = r->Thickness;
  InsertBody& i = insert.body.Insert;
  i.BlockNumber = d.BlockNumber;
  i.Point = d.Group12;
  i.ScaleX = d.ScaleX, i.ScaleY = d.ScaleY, i.ScaleZ = d.ScaleZ;
  i.Rotation = d.RotationAngle;
  i.Normal = d.Normal;
  i.Columns = 1, i.Rows = 1, i.ColumnSpace = 0, i.RowSpace = 0;
  insert.OptionalBits = (r->OptionalBits & 0x4000) ? 0x0100 : 0;
  return insertRecord(c, k, &insert);
}

struct RenderRow {
  int type;
  Render render;
};

constexpr RenderRow kRenderers[] = {
    {kEntityLine, drawLine},           {kEntity3dLine, drawLine},       {kEntityPoint, drawPoint},
    {kEntityCircle, drawCircle},       {kEntityShape, zebv_DrawShapeEntity},  {kEntityText, zebv_DrawTextEntity},
    {kEntityArc, drawArc},             {kEntityTrace, drawTraceSolid},  {kEntitySolid, drawTraceSolid},
    {kEntityBlock, drawBlock},         {kEntityEndblk, drawEndBlock},   {kEntityInsert, drawInsert},
    {kEntityAttdef, zebv_DrawAttdef},   {kEntityAttrib, zebv_DrawAttrib}, {kEntitySeqend, zebv_EndPolyline},
    {kEntityPolyline, zebv_DrawPolyline}, {kEntityVertex, zebv_DrawVertex}, {kEntity3dFace, draw3dFace},
    {kEntityDimension, drawDimension}, {kEntityViewport, zebv_DrawViewport},
};

Render rendererOf(int type) {
  for (const RenderRow& row : kRenderers)
    if (row.type == type) return row.render;
  return nullptr;
}

bool deleted(int type) { return type >= 128 || type < 0; }

}  // namespace

int16_t zebv_DrawEntity(DisplayContext* c, EntityCursor* k) {
  const int type = k->type;
  if (deleted(type)) return kSkipped;
  // Any record but a vertex or a SEQEND ends a polyline whose SEQEND is missing.
  if (type != kEntityVertex && type != kEntitySeqend) zebv_FinishPolyline(c, k);
  if (type == kEntityNone) return kDrawn;
  Render render = rendererOf(type);
  if (render == nullptr) return kFailed;
  // A polyline is bracketed as a whole, from its POLYLINE to its SEQEND, by its own routines.
  if (k->record == nullptr || type == kEntityPolyline || type == kEntityVertex || type == kEntitySeqend)
    return render(c, k, k->record);
  // In the viewport pass, the viewports where the entity's layer is frozen stay closed while it is
  // drawn (the brackets act in that pass only).
  const int32_t layer = k->record->Layer;
  zebv_LayerBracketBegin(c, k, layer);
  const int16_t result = render(c, k, k->record);
  zebv_LayerBracketEnd(c, k, layer);
  return result;
}

int16_t zebv_DrawEntityPartial(DisplayContext* c, EntityCursor* k, int32_t part) {
  if (part == 0) return zebv_DrawEntity(c, k);
  const int type = k->type;
  if (deleted(type)) return kSkipped;
  if (type == kEntityNone) return kDrawn;
  // Only texts and attributes are drawn in parts, each whole.
  if (type == kEntityText || type == kEntityAttdef || type == kEntityAttrib) return rendererOf(type)(c, k, k->record);
  return kFailed;
}
