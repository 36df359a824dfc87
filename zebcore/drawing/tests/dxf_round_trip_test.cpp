// Round trips through the writer and the reader: a drawing is written, read, copied into a new
// drawing of the same release and form, written again and read back; every header value, table
// entry and entity field of the two readings must be equal.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine_memory.h"
#include "entity_record.h"
#include "header_vars.h"
#include "iterator.h"
#include "table_fields.h"
#include "writer_support.h"
#include "xdata.h"

namespace {

// One test parameter: the release number and whether the file is binary or ASCII. The source
// drawing and its copy are both created from the same value.
struct Form {
  int32_t release;
  bool binary;
};

// Builds texts such as "R12Binary" or "R7Ascii". They become parts of test names, where googletest
// accepts letters, digits and underscores, so no blank or hyphen may be added here.
std::string formText(const Form& form) {
  return "R" + std::to_string(form.release) + (form.binary ? "Binary" : "Ascii");
}
std::string formName(const testing::TestParamInfo<Form>& info) { return formText(info.param); }
// googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Form. Without it a failing test would print the parameter as raw bytes.
void PrintTo(const Form& form, std::ostream* os) { *os << formText(form); }

Grip* create(const std::string& path, const Form& form) {
  return form.binary ? ZEB_CreateBinaryDXFDrawing(path.c_str(), form.release)
                     : ZEB_CreateDXFDrawing(path.c_str(), form.release);
}

// The cast is unchecked: the grip must be that of a drawing, not that of a table, block section or
// entity.
DrawingDatabase* dbOf(Grip* drawing) { return &static_cast<DrawingObject*>(drawing->object)->db; }

// Gives every point, real and angle field of the record a value of its own.
void fillNumbers(int32_t type, EntityRecord* record, int32_t release) {
  const EntityLayout* layout = zeb_EntityLayout(type);
  for (int32_t i = 0; i < layout->fieldCount; ++i) {
    const EntityField& f = layout->fields[i];
    // Fields with a negative group are left as they are; the comparison at the end of the test
    // skips them by the same condition.
    if (f.dxfGroup < 0) continue;
    void* at = zeb_EntityFieldAddress(record, &f);
    // The field index makes the values differ, so two swapped fields show up. A point at index 2
    // gets v = 3.25 and becomes {3.25, -1.625, 0.8125}, or z = 0 below release 10. These are exact
    // binary fractions.
    const double v = 1.25 + i;
    switch (f.kind) {
      case FieldKind::Point: *static_cast<Vec3*>(at) = {v, -v / 2, release >= 10 ? v / 4 : 0}; break;
      case FieldKind::Real: *static_cast<double*>(at) = v; break;
      // Angles are in radians and start at 0.125 for index 0, so none of them is zero.
      case FieldKind::Angle: *static_cast<double*>(at) = 0.125 * (i + 1); break;
      default: break;
    }
  }
}

// The target receives the entity and may be a block section, while the drawing is where the entity
// is created. The optional edit runs after fillNumbers, so what it sets replaces the generated
// numbers. A failed creation ends this function but not its caller, as ASSERT macros just return.
void addEntity(Grip* target, Grip* drawing, int32_t type, int32_t release, void (*edit)(EntityRecord*) = nullptr) {
  Grip* e = ZEB_NewEntity(drawing, type);
  ASSERT_NE(e, nullptr) << type;
  EntityRecord* r = zeb_EntityRecordOfGrip(e);
  fillNumbers(type, r, release);
  if (edit) edit(r);
  EXPECT_EQ(ZEB_WriteEntity(target, e), 1) << type;
  ZEB_ReleaseGrip(e);
}

// The record owns its strings, so the old one is freed and the new one is a copy from the engine's
// own allocator. A literal must not be stored directly, because a later setText on the field would
// pass it to zeb_Free.
void setText(char** field, const char* text) {
  zeb_Free(*field);
  *field = zeb_Strdup(text);
}

// The first drawing: a layer, a linetype with dashes, a block with an entity, and entities of most types.
void writeSource(const std::string& path, const Form& form) {
  Grip* g = create(path, form);
  ASSERT_NE(g, nullptr);
  DrawingDatabase* db = dbOf(g);
  double size = 0.375;
  zeb_AccessHeaderReal(kWrite, db, hv::Textsize, &size);
  Grip* layers = ZEB_GetTable(g, kGripLayerTable);
  // The returned index, not the table grip, addresses the entry in the calls below, so the grip
  // can be released before the colour is written.
  const int32_t walls = ZEB_AddTableEntry(layers, "WALLS");
  ZEB_ReleaseGrip(layers);
  int32_t colour = 3;
  zeb_AccessTableShort(kWrite, db, tf::LayerColor, walls, &colour);
  Grip* ltypes = ZEB_GetTable(g, kGripLtypeTable);
  const int32_t dashed = ZEB_AddTableEntry(ltypes, "DASHED");
  ZEB_ReleaseGrip(ltypes);
  int8_t dashes = 2;
  // The total comes first, then the dashes; a negative length is a gap. The total is the sum of
  // the absolute values: 0.5 + 0.25 = 0.75.
  double lengths[] = {0.75, 0.5, -0.25};
  zeb_AccessTableByte(kWrite, db, tf::LtypeDashCount, dashed, &dashes);
  zeb_AccessTableReal(kWrite, db, tf::LtypePatternLength, dashed, &lengths[0]);
  zeb_AccessTableReal(kWrite, db, tf::LtypeDash1, dashed, &lengths[1]);
  zeb_AccessTableReal(kWrite, db, tf::LtypeDash2, dashed, &lengths[2]);

  Grip* blocks = ZEB_StartBlockSection(g);
  Grip* block = ZEB_NewEntity(g, kEntityBlock);
  // The same block grip opens and closes the definition, so it is released after ZEB_EndBlock.
  // What is written to the section grip in between belongs to PART and not to the drawing's main
  // entities.
  EXPECT_EQ(ZEB_StartBlock(blocks, block, "PART"), 1);
  addEntity(blocks, g, kEntityCircle, form.release);
  EXPECT_EQ(ZEB_EndBlock(blocks, block), 1);
  ZEB_ReleaseGrip(block);
  ZEB_ReleaseGrip(blocks);

  const int32_t r = form.release;
  for (int32_t type : {kEntityLine, kEntityPoint, kEntityCircle, kEntityArc, kEntityTrace, kEntitySolid,
                       kEntity3dFace, kEntity3dLine})
    addEntity(g, g, type, r);
  // The edits are passed as plain function pointers, so these lambdas cannot capture anything.
  // That is why the layer is given as the literal index 1 and not through the local walls.
  addEntity(g, g, kEntityText, r, [](EntityRecord* e) {
    setText(&e->body.Text.String, "label with blanks");
    e->Layer = 1;
    e->Color = 5;
  });
  addEntity(g, g, kEntityAttdef, r, [](EntityRecord* e) {
    setText(&e->body.Attdef.String, "value");
    setText(&e->body.Attdef.Tag, "TAG");
    setText(&e->body.Attdef.Prompt, "prompt");
  });
  addEntity(g, g, kEntityInsert, r);
  // The order of the next calls matters: in DXF the vertices of a polyline follow it directly and
  // a SEQEND closes the run. An entity written in between would break the sequence.
  addEntity(g, g, kEntityPolyline, r, [](EntityRecord* e) { e->body.Polyline.PolylineFlags = 1; });
  addEntity(g, g, kEntityVertex, r);
  // The second vertex replaces the generated bulge with 0.5, so the two vertices differ in this
  // field.
  addEntity(g, g, kEntityVertex, r, [](EntityRecord* e) { e->body.Vertex.Bulge = 0.5; });
  addEntity(g, g, kEntitySeqend, r);
  addEntity(g, g, kEntityDimension, r, [](EntityRecord* e) {
    e->body.Dimension.BlockNumber = 0;
    setText(&e->body.Dimension.Text, "<> mm");
  });
  if (r >= 11) {
    // A paper-space viewport carries its view settings as the ACAD application's MVIEW list.
    Grip* viewport = ZEB_NewEntity(g, kEntityViewport);
    // addEntity is not used here because the extended data has to be attached between filling the
    // record and writing it.
    fillNumbers(kEntityViewport, zeb_EntityRecordOfGrip(viewport), r);
    XdataBuffer* x = zeb_EntityXdata(viewport, true);
    // Each call appends, so the order of the calls is the order of the list. The application name
    // in group 1001 has to come first, since the values after it belong to that application.
    zeb_PutXdataString(x, "ACAD", 1001, kXdataAppend, db);
    zeb_PutXdataString(x, "MVIEW", 1000, kXdataAppend, db);
    zeb_PutXdataControl(x, '{', 1002, kXdataAppend);
    zeb_PutXdataShort(x, 16, 1070, kXdataAppend);
    const double target[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
    zeb_PutXdataPoint(x, target, 1010, kXdataAppend);
    zeb_PutXdataPoint(x, direction, 1010, kXdataAppend);
    for (double v : {0.0, 9.0, 4.5, 3.0, 50.0, 0.0, 0.0}) zeb_PutXdataReal(x, v, 1040, kXdataAppend);
    for (int16_t v : {0, 100, 1, 3, 0, 0, 0, 0}) zeb_PutXdataShort(x, v, 1070, kXdataAppend);
    for (double v : {0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 1.0}) zeb_PutXdataReal(x, v, 1040, kXdataAppend);
    zeb_PutXdataShort(x, 0, 1070, kXdataAppend);
    // This pair is an empty inner list; the brace after it closes the outer list opened behind
    // MVIEW. The opening and closing braces must balance.
    zeb_PutXdataControl(x, '{', 1002, kXdataAppend);
    zeb_PutXdataControl(x, '}', 1002, kXdataAppend);
    zeb_PutXdataControl(x, '}', 1002, kXdataAppend);
    EXPECT_EQ(ZEB_WriteEntity(g, viewport), 1);
    ZEB_ReleaseGrip(viewport);
  }
  if (r >= 11) {
    // A second entity with extended data, this time a plain list without braces that mixes
    // strings, a point and both integer sizes.
    Grip* line = ZEB_NewEntity(g, kEntityLine);
    XdataBuffer* x = zeb_EntityXdata(line, true);
    zeb_PutXdataString(x, "ACAD", 1001, kXdataAppend, db);
    zeb_PutXdataString(x, "note", 1000, kXdataAppend, db);
    const double p[3] = {1, 2, 3};
    zeb_PutXdataPoint(x, p, 1010, kXdataAppend);
    zeb_PutXdataShort(x, 7, 1070, kXdataAppend);
    // 70000 is above 32767, the largest 16-bit value, so it needs the 32-bit group 1071; the 7
    // before it fits group 1070.
    zeb_PutXdataLong(x, 70000, 1071, kXdataAppend);
    EXPECT_EQ(ZEB_WriteEntity(g, line), 1);
    ZEB_ReleaseGrip(line);
  }
  ASSERT_EQ(zebtest::closeOutput(g), 0);
}

// Reads a drawing and writes it again through the copy calls and the entity iterator.
void copyDrawing(const std::string& from, const std::string& to, const Form& form) {
  Grip* source = ZEB_OpenDrawing(from.c_str());
  ASSERT_NE(source, nullptr) << ZEB_GetError(nullptr);
  Grip* g = create(to, form);
  ASSERT_NE(g, nullptr);
  ZEB_CopyHeader(source, g);
  ZEB_CopyTables(source, g);
  ZEB_CopyBlocks(source, g);
  Grip* it = ZEB_OpenEntitySection(source);
  while (Grip* e = ZEB_GetNextEntity(it)) {
    EXPECT_EQ(ZEB_WriteEntity(g, e), 1) << ZEB_GetEntityType(e);
    ZEB_ReleaseGrip(e);
  }
  ZEB_ReleaseGrip(it);
  ZEB_CloseDrawing(source);
  ASSERT_EQ(zebtest::closeOutput(g), 0);
}

// Angles pass through degrees in the file and the engine's conversion factors, whose product is not
// exactly 1: binary files, which keep every bit, give them back to 12 digits.
std::string angle(double radians) {
  char text[32];
  // Rounding to 12 significant digits absorbs the last-bit noise: 0.12500000000000003 and 0.125
  // both give "0.125".
  std::snprintf(text, sizeof text, "%.12g", radians);
  return text;
}

// Turns a header variable of any kind into text, so that one string comparison serves them all and
// a mismatch prints readably. The kinds that break out of the switch share the three-number format
// at the end, where unused coordinates stay 0: a real of 0.375 becomes "0.375 0 0".
std::string headerValue(DrawingDatabase* db, const DxfHeaderVar& v) {
  char text[300] = "";
  double p[3] = {0, 0, 0};
  int32_t n = 0;
  int8_t b = 0;
  uint8_t bytes[8] = {};
  int32_t raw[2] = {0, 0};
  switch (v.kind) {
    case DxfHvKind::String: zeb_AccessHeaderString(kRead, db, v.id, text, sizeof text); return text;
    case DxfHvKind::Name: zeb_AccessHeaderNameRef(kRead, db, v.id, text, sizeof text); return text;
    case DxfHvKind::Short: zeb_AccessHeaderShort(kRead, db, v.id, &n); return std::to_string(n);
    case DxfHvKind::Byte: zeb_AccessHeaderByte(kRead, db, v.id, &b); return std::to_string(b);
    case DxfHvKind::Real:
      zeb_AccessHeaderReal(kRead, db, v.id, p);
      if (zeb_IsAngleVar(v.id)) return angle(p[0]);
      break;
    case DxfHvKind::Point3: zeb_AccessHeaderPoint3(kRead, db, v.id, p); break;
    case DxfHvKind::Point2: zeb_AccessHeaderPoint2(kRead, db, v.id, p); break;
    // The string is built from a pointer range, so zero bytes inside the handle are kept and
    // compared instead of ending the text.
    case DxfHvKind::Handle: zeb_AccessHeaderBytes(kRead, db, v.id, bytes, 8); return std::string(bytes, bytes + 8);
    case DxfHvKind::Date:
      zeb_AccessHeaderTimeRaw(kRead, db, v.id, raw);
      // Integer division drops the last three digits of the second number, so 45296123 and
      // 45296999 both read as 45296 and small differences in the time part do not count.
      return std::to_string(raw[0]) + "/" + std::to_string(raw[1] / 1000);
    case DxfHvKind::Version: return std::to_string(db->release);
  }
  // 17 significant digits tell any two different doubles apart, so equal texts mean equal values.
  // Angles have returned earlier with fewer digits.
  std::snprintf(text, sizeof text, "%.17g %.17g %.17g", p[0], p[1], p[2]);
  return text;
}

// The counterpart of headerValue for one field of one table entry. Whether a real is an angle
// comes from the row's own flag here, not from a lookup by id.
std::string tableValue(DrawingDatabase* db, const TableFieldDef& row, int32_t index) {
  char text[300] = "";
  double p[3] = {0, 0, 0};
  int32_t n = 0;
  int8_t b = 0;
  switch (row.kind) {
    case ValueKind::Point3: zeb_AccessTablePoint3(kRead, db, row.id, index, p); break;
    case ValueKind::Point2: zeb_AccessTablePoint2(kRead, db, row.id, index, p); break;
    case ValueKind::Real:
      zeb_AccessTableReal(kRead, db, row.id, index, p);
      if (row.angle) return angle(p[0]);
      break;
    case ValueKind::Short: zeb_AccessTableShort(kRead, db, row.id, index, &n); return std::to_string(n);
    case ValueKind::Byte: zeb_AccessTableByte(kRead, db, row.id, index, &b); return std::to_string(b);
    case ValueKind::Long: zeb_AccessTableLong(kRead, db, row.id, index, &n); return std::to_string(n);
    case ValueKind::String:
    case ValueKind::Word:
    case ValueKind::Name: zeb_AccessTableString(kRead, db, row.id, index, text, sizeof text); return text;
    default: return "";
  }
  std::snprintf(text, sizeof text, "%.17g %.17g %.17g", p[0], p[1], p[2]);
  return text;
}

std::string fieldValue(EntityRecord* record, const EntityField& f) {
  // The field address is untyped, so the kind must match the member's real type; signed and
  // unsigned shorts are read separately for that reason.
  const void* at = zeb_EntityFieldAddress(record, &f);
  // 96 bytes are enough for three numbers: each takes at most 24 characters with 17 digits, sign
  // and exponent, which makes 75 with two blanks and the terminator.
  char text[96];
  switch (f.kind) {
    case FieldKind::Point:
    case FieldKind::Normal: {
      const Vec3& v = *static_cast<const Vec3*>(at);
      std::snprintf(text, sizeof text, "%.17g %.17g %.17g", v.x, v.y, v.z);
      return text;
    }
    case FieldKind::Real: std::snprintf(text, sizeof text, "%.17g", *static_cast<const double*>(at)); return text;
    case FieldKind::Angle: return angle(*static_cast<const double*>(at));
    case FieldKind::Short: return std::to_string(*static_cast<const int16_t*>(at));
    case FieldKind::UShort: return std::to_string(*static_cast<const uint16_t*>(at));
    case FieldKind::Text: {
      // The field holds a pointer to the text, hence the extra level in the cast. A null pointer
      // and an empty string give the same result and count as equal.
      const char* s = *static_cast<char* const*>(at);
      return s ? s : "";
    }
  }
  return "";
}

// Opens a drawing and keeps grips to all its main entities, so two files can be compared by index.
// If opening fails, drawing is null and entities is empty; db() may be called only after drawing
// has been checked.
struct Reading {
  Grip* drawing;
  std::vector<Grip*> entities;
  explicit Reading(const std::string& path) : drawing(ZEB_OpenDrawing(path.c_str())) {
    if (!drawing) return;
    Grip* it = ZEB_OpenEntitySection(drawing);
    while (Grip* e = ZEB_GetNextEntity(it)) entities.push_back(e);
    ZEB_ReleaseGrip(it);
  }
  ~Reading() {
    // The entity grips are released first, while the drawing they came from is still open.
    for (Grip* e : entities) ZEB_ReleaseGrip(e);
    if (drawing) ZEB_CloseDrawing(drawing);
  }
  DrawingDatabase* db() { return dbOf(drawing); }
};

class DxfRoundTrip : public testing::TestWithParam<Form> {};

TEST_P(DxfRoundTrip, EveryHeaderValueTableEntryAndEntityFieldReadsBackEqual) {
  const Form form = GetParam();
  // Declared before the two readings, so it is destroyed after them and the files are closed by
  // then.
  zebtest::TempDir dir;
  const std::string first = dir.path("first.dxf"), second = dir.path("second.dxf");
  writeSource(first, form);
  copyDrawing(first, second, form);
  Reading a(first), b(second);
  ASSERT_NE(a.drawing, nullptr);
  ASSERT_NE(b.drawing, nullptr);
  // Compares the form that the reader detected, which confirms that the copy was really written as
  // binary or ASCII.
  EXPECT_EQ(ZEB_GetGripType(b.drawing), form.binary ? kGripBinaryDxfRead : kGripDxfRead);
  EXPECT_EQ(b.db()->release, form.release);

  for (const DxfHeaderVar& v : kDxfHeaderVars) {
    // A variable is compared only if the drawing's release lies within its first and last release,
    // both included.
    if (v.first > a.db()->release || v.last < a.db()->release) continue;
    EXPECT_EQ(headerValue(a.db(), v), headerValue(b.db(), v)) << v.name;
  }
  for (const TableKindDef& kind : kTableKinds) {
    if (kind.id == kVpentTable || kind.minRelease > a.db()->release) continue;
    const int32_t count = zeb_TableCount(a.db(), kind.id);
    // This has to be fatal, because the loop below uses one count to index both drawings.
    ASSERT_EQ(count, zeb_TableCount(b.db(), kind.id)) << kind.name;
    for (int32_t i = 0; i < count; ++i) {
      for (const TableFieldDef& row : kTableFields) {
        // Skips rows of other tables, rows without a positive group code and rows that enter the
        // file in a later release: with fileFrom 11, a release 10 drawing is not compared on that
        // field.
        if (zeb_FieldTable(row.id) != kind.id || row.dxfGroup <= 0 || row.fileFrom > a.db()->release) continue;
        EXPECT_EQ(tableValue(a.db(), row, i), tableValue(b.db(), row, i)) << kind.name << " " << i << " " << row.id;
      }
    }
  }
  // Two empty lists would compare equal, so a minimum is required. The source writes 16 main
  // entities, and 18 from release 11 on with the viewport and the line carrying extended data; the
  // circle inside PART is not among them.
  EXPECT_GE(a.entities.size(), 15u);
  ASSERT_EQ(a.entities.size(), b.entities.size());
  for (std::size_t n = 0; n < a.entities.size(); ++n) {
    const int32_t type = ZEB_GetEntityType(a.entities[n]);
    // Fatal because one layout, chosen by this type, is used to read both records.
    ASSERT_EQ(type, ZEB_GetEntityType(b.entities[n])) << n;
    EntityRecord* ra = zeb_EntityRecordOfGrip(a.entities[n]);
    EntityRecord* rb = zeb_EntityRecordOfGrip(b.entities[n]);
    EXPECT_EQ(ra->Layer, rb->Layer) << n;
    EXPECT_EQ(ra->Color, rb->Color) << n;
    EXPECT_EQ(ra->LineType, rb->LineType) << n;
    EXPECT_EQ(ra->Thickness, rb->Thickness) << n;
    EXPECT_EQ(ra->Space, rb->Space) << n;
    const EntityLayout* layout = zeb_EntityLayout(type);
    for (int32_t i = 0; i < layout->fieldCount; ++i) {
      if (layout->fields[i].dxfGroup < 0) continue;
      EXPECT_EQ(fieldValue(ra, layout->fields[i]), fieldValue(rb, layout->fields[i]))
          << layout->name << "." << layout->fields[i].name;
    }
    const int32_t sa = zeb_GetXdataSize(ra->Xdata), sb = zeb_GetXdataSize(rb->Xdata);
    ASSERT_EQ(sa, sb) << n;
    // An entity without extended data has size 0, and then its buffer is not touched. Otherwise
    // the sizes are already known to be equal, so one length serves both sides.
    if (sa > 0) {
      EXPECT_EQ(std::memcmp(ra->Xdata->data, rb->Xdata->data, static_cast<std::size_t>(sa)), 0) << n;
    }
  }

  // The outside reader takes the copy too, its auditor finds nothing, and it sees the entities of model
  // space in their order (it knows no 3DLINE, which releases before 11 write as such).
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) return;
  const std::string script = dir.write("check.py",
                                       "import sys, ezdxf\n"
                                       "doc = ezdxf.readfile(sys.argv[1])\n"
                                       "auditor = doc.audit()\n"
                                       "print(len(auditor.errors), ' '.join(e.dxftype() for e in doc.modelspace()))\n");
  // Builds the line the script should print: the error count 0, then the type names in file order,
  // for example "0 LINE POINT CIRCLE".
  std::string expected = "0";
  for (Grip* e : b.entities) {
    const int32_t type = ZEB_GetEntityType(e);
    // The outside reader keeps vertices and the SEQEND inside their polyline, and the viewport
    // lies in paper space, so none of them appears in its model space list.
    if (type == kEntityVertex || type == kEntitySeqend || type == kEntityViewport) continue;
    if (type == kEntity3dLine && form.release < 11) continue;
    // From release 11 on a 3DLINE is expected under the name LINE; the other types use their
    // layout name.
    expected += std::string(" ") + (type == kEntity3dLine ? "LINE" : zeb_EntityLayout(type)->name);
  }
  EXPECT_EQ(zebtest::runForOutput("/usr/bin/python3 " + script + " " + second), expected + "\n");
}

// Six releases in two forms give twelve tests, and formName must give each of them a different
// name.
INSTANTIATE_TEST_SUITE_P(Releases, DxfRoundTrip,
                         testing::Values(Form{7, false}, Form{7, true}, Form{8, false}, Form{8, true},
                                         Form{9, false}, Form{9, true}, Form{10, false}, Form{10, true},
                                         Form{11, false}, Form{11, true}, Form{12, false}, Form{12, true}),
                         formName);

}  // namespace

// Texts with carets and control characters read back as they were written: the writer escapes them
// and the reader decodes the escapes, except in double-byte code pages, where both keep carets plain.
TEST(DxfCaretTexts, ReadBackAsWritten) {
  struct Case {
    int16_t codePage;  // 0: the drawing's default
    const char* text;
  };
  // DXF writes a control character as a caret and the character 64 places higher, so a line feed
  // (10) becomes ^J (74), and a caret itself as a caret and a blank. The text "^ ^J ends^" already
  // looks escaped: written unchanged, its ^J would come back as a line feed. With code pages 22
  // and 29 such pairs must pass through untouched.
  const Case cases[] = {
      {0, "a^b"}, {0, "tab\there"}, {0, "line\nend"}, {0, "\x1c\x1d\x1e\x1f"}, {0, "^ ^J ends^"},
      {22, "a^b"}, {22, "^ ^J"}, {29, "x^Jy"},
  };
  for (const Case& c : cases) {
    for (bool binary : {false, true}) {
      zebtest::TempDir dir;
      const std::string path = dir.path("carets.dxf");
      Grip* out = binary ? ZEB_CreateBinaryDXFDrawing(path.c_str(), 12) : ZEB_CreateDXFDrawing(path.c_str(), 12);
      ASSERT_NE(out, nullptr);
      // Set before the text is written, since the code page decides whether carets are escaped.
      if (c.codePage) ZEB_SetDrawingCodePage(out, c.codePage);
      Grip* text = ZEB_NewEntity(out, kEntityText);
      ASSERT_EQ(ZEB_SetTextString(text, c.text), 1);
      ASSERT_EQ(ZEB_WriteEntity(out, text), 1);
      ZEB_ReleaseGrip(text);
      // The output is closed before the same path is opened for reading, so the reader sees the
      // finished file.
      ZEB_CloseDrawing(out);

      Grip* in = ZEB_OpenDrawing(path.c_str());
      ASSERT_NE(in, nullptr) << c.text;
      Grip* it = ZEB_OpenEntitySection(in);
      Grip* back = ZEB_GetNextEntity(it);
      ASSERT_NE(back, nullptr);
      // ZEB_GetTextString is given no length, so the buffer itself must be large enough for the
      // text and its terminator.
      char buffer[257] = {};
      ASSERT_EQ(ZEB_GetTextString(back, buffer), 1);
      EXPECT_STREQ(buffer, c.text) << "code page " << c.codePage << (binary ? " binary" : " ASCII");
      ZEB_ReleaseGrip(back);
      ZEB_ReleaseGrip(it);
      ZEB_CloseDrawing(in);
    }
  }
}
