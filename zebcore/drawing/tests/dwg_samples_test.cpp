// The real DWG drawings of releases 8 to 12, each read entity by entity and compared with the DXF
// file the same program exported, read by the DXF reader: header values (also against the DXF text),
// table entries, the entity section and every block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cursor.h"
#include "database.h"
#include "dwg_reader.h"
#include "dxf_reader.h"
#include "entity_record.h"
#include "header_vars.h"
#include "table_fields.h"
#include "test_files.h"

namespace {

// Radians in one degree; compareHeader divides by it to turn held angles into the degrees the DXF
// text gives.
constexpr double kDegree = 0.017453292519943295;

// One DXF object: its type (group 0) and its groups in file order.
struct DxfObject {
  // DxfHeader fills only the groups, so this stays empty for header variables.
  std::string type;
  std::vector<std::pair<int, std::string>> groups;
  // Gives the first value with this code, or null when there is none. The pointer leads into
  // groups, so it holds only until groups changes.
  const std::string* find(int code) const {
    for (const auto& [c, v] : groups)
      if (c == code) return &v;
    return nullptr;
  }
};

// Values keep their blanks (a text may be one blank); only the line end goes.
std::string withoutCr(std::string s) {
  // The file is opened in binary and getline takes off only the line feed, so a value from a CR LF
  // file still ends in a carriage return, which would spoil comparisons such as the one with
  // "HEADER".
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

// The header variables of a DXF file, by name, with their groups as the file holds them.
struct DxfHeader {
  std::map<std::string, DxfObject> vars;

  // Reads the file as pairs of lines, code then value. The pairs 2/HEADER, 9/$LTSCALE, 40/1.0
  // switch the header on, open the entry "$LTSCALE" and add the group (40, "1.0") to it. A file
  // that cannot be opened leaves vars empty, which the count at the end of compareHeader catches.
  explicit DxfHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string code, value;
    // Points into the map, whose elements stay in place when others are inserted.
    DxfObject* current = nullptr;
    bool header = false;
    while (std::getline(in, code) && std::getline(in, value)) {
      // atoi skips the blanks that pad short codes, as in "  9".
      const int c = std::atoi(code.c_str());
      value = withoutCr(value);
      if (c == 0) {
        // Any group 0 closes the open variable; otherwise the groups of later sections would be
        // added to the last header variable.
        current = nullptr;
        if (value == "ENDSEC") header = false;
      } else if (c == 2 && value == "HEADER") {
        header = true;
      } else if (c == 9 && header) {
        current = &vars[value];
      } else if (current) {
        current->groups.emplace_back(c, value);
      }
    }
  }
};

std::string tableName(DrawingDatabase* db, int32_t tableId, int32_t index) {
  // Starts empty, so a string comes back even if the access writes nothing.
  char text[80] = "";
  zeb_AccessTableString(kRead, db, zeb_TableKind(tableId)->nameField, index, text, sizeof text);
  return text;
}

void expectNumber(double actual, const std::string& text, const std::string& what) {
  const double expected = std::strtod(text.c_str(), nullptr);
  // The tolerance is absolute up to 1 and relative above it: 0.5 may be off by 1e-6, 2000 by
  // 0.002.
  EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << what;
}

void expectNear(double actual, double expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << what;
}

// Holds a plain pointer: copying a Walked does not copy the record. The type is kept beside it
// because freeing the record needs it.
struct Walked {
  int type;
  EntityRecord* record;
};

// Every entity of a range, each a copy of its own.
std::vector<Walked> walk(DrawingDatabase* db, int32_t start, int32_t end) {
  std::vector<Walked> out;
  EntityCursor* cursor = zeb_NewCursor();
  if (!cursor || zeb_StartCursor(cursor, db, start, end) != 1) return out;
  // The cap ends the walk even if the cursor never reports an end.
  for (int guard = 0; guard < 10000; ++guard) {
    const int32_t result = zeb_ReadNextEntity(cursor);
    EXPECT_GE(result, 0) << "entity " << out.size();
    EXPECT_NE(result, kStepWarning) << "entity " << out.size();
    // Errors are negative and stop the walk here too, after the checks above have reported them.
    if (result <= kStepEnd) break;
    // Records passed over are no entities, except those read and then passed over (the DXF reader's
    // SHAPE without a shape file to name it).
    const EntityLayout* layout = zeb_EntityLayout(cursor->type);
    if (result == kStepSkipped && !(layout && layout->held && cursor->type != kEntityNone)) continue;
    out.push_back({cursor->type, zeb_NewEntityRecord(cursor->type, cursor->record, db, false)});
    // The ENDBLK is stored before the walk stops, so it is compared and counted like the other
    // entities.
    if (cursor->type == kEntityEndblk) break;
  }
  zeb_FreeCursor(cursor);
  return out;
}

void release(std::vector<Walked>& walked) {
  // The pointers are left in the vector, so it must not be used or released again afterwards.
  for (Walked& w : walked) zeb_FreeEntityRecord(w.type, w.record);
}

// The DWG entity holds what the DXF reader read from the twin: every field the two formats share.
void compareEntity(DrawingDatabase* dwg, const Walked& a, DrawingDatabase* dxf, const Walked& b,
                   const std::string& where) {
  // A differing type ends this pair only. Going on would apply the field layout of a to a record
  // of another type.
  ASSERT_EQ(a.type, b.type) << where;
  const EntityLayout* layout = zeb_EntityLayout(a.type);
  EntityRecord* r = a.record;
  EntityRecord* t = b.record;
  // Layers are compared by name, but LineType below by its number. That relies on both linetype
  // tables having the same order, which the test checks before it gets to the entities.
  EXPECT_EQ(tableName(dwg, kLayerTable, r->Layer), tableName(dxf, kLayerTable, t->Layer)) << where;
  EXPECT_EQ(r->Color, t->Color) << where;
  EXPECT_EQ(r->LineType, t->LineType) << where;
  expectNear(r->Thickness, t->Thickness, where + " thickness");
  EXPECT_EQ(r->Space, t->Space) << where;
  for (int i = 0; i < layout->fieldCount; ++i) {
    const EntityField& f = layout->fields[i];
    const std::string what = where + " " + f.name;
    // A field without a codec in one of the formats has nothing to be compared with. Shape and
    // dimension style names are passed over as well, so a difference there goes unnoticed.
    if (f.dxfCodec == DxfFieldCodec::None || f.dxfCodec == DxfFieldCodec::ShapeName ||
        f.dxfCodec == DxfFieldCodec::DimstyleName || f.dwgCodec == DwgFieldCodec::None)
      continue;
    void* p = zeb_EntityFieldAddress(r, &f);
    void* q = zeb_EntityFieldAddress(t, &f);
    switch (f.kind) {
      case FieldKind::Point:
      case FieldKind::Normal: {
        const auto* v = static_cast<const Vec3*>(p);
        const auto* w = static_cast<const Vec3*>(q);
        expectNear(v->x, w->x, what + ".x");
        expectNear(v->y, w->y, what + ".y");
        expectNear(v->z, w->z, what + ".z");
        break;
      }
      case FieldKind::Real:
      case FieldKind::Angle: expectNear(*static_cast<double*>(p), *static_cast<double*>(q), what); break;
      case FieldKind::Short:
      case FieldKind::UShort: {
        // Widens by the field's own signedness: the bits 0xFFFF become -1 for a Short and 65535
        // for a UShort.
        auto value = [&f](void* at) -> int32_t {
          return f.kind == FieldKind::Short ? *static_cast<int16_t*>(at) : *static_cast<uint16_t*>(at);
        };
        // Style and block fields hold table indexes, so the names behind them are compared. For
        // blocks only two characters count: "*D12" and "*D3" both give "*D" and match, and
        // ordinary block names are cut the same way.
        if (f.dxfCodec == DxfFieldCodec::StyleName) {
          EXPECT_EQ(tableName(dwg, kStyleTable, value(p)), tableName(dxf, kStyleTable, value(q))) << what;
        } else if (f.dxfCodec == DxfFieldCodec::BlockName) {
          // Anonymous blocks are renumbered by their index in each drawing; the kind letter stays.
          EXPECT_EQ(tableName(dwg, kBlockTable, value(p)).substr(0, 2), tableName(dxf, kBlockTable, value(q)).substr(0, 2))
              << what;
        } else {
          EXPECT_EQ(value(p), value(q)) << what;
        }
        break;
      }
      case FieldKind::Text: {
        // A null text pointer counts as an empty text.
        std::string text = *static_cast<char**>(p) ? *static_cast<char**>(p) : "";
        const std::string twin = *static_cast<char**>(q) ? *static_cast<char**>(q) : "";
        // The exporting program writes the one-blank text its DWG dimensions hold as an empty one.
        if (a.type == kEntityDimension && text == " ") text.clear();
        EXPECT_EQ(text, twin) << what;
        break;
      }
    }
  }
}

// The caller passes -1 for the entity section, otherwise a block index.
void compareRange(DrawingDatabase* dwg, DrawingDatabase* dxf, int32_t block, const std::string& where) {
  int32_t start = 0, end = 0;
  ASSERT_EQ(zeb_GetEntityRange(dwg, &start, &end, block), 1) << where;
  std::vector<Walked> mine = walk(dwg, start, end);
  ASSERT_EQ(zeb_GetEntityRange(dxf, &start, &end, block), 1) << where;
  std::vector<Walked> twin = walk(dxf, start, end);
  EXPECT_FALSE(mine.empty()) << where;
  EXPECT_EQ(mine.size(), twin.size()) << where;
  // Pairs go by position up to the shorter list, so one entity missing on either side can make all
  // the later pairs differ.
  for (size_t i = 0; i < std::min(mine.size(), twin.size()); ++i)
    compareEntity(dwg, mine[i], dxf, twin[i], where + " entity " + std::to_string(i));
  // Only now, since compareEntity reads the records of both lists.
  release(mine);
  release(twin);
}

// Header variables of the DXF twin that the DWG header holds the same.
void compareHeader(DrawingDatabase* db, const DxfHeader& dxf, const std::string& where) {
  int compared = 0;
  for (const auto& [name, object] : dxf.vars) {
    // A variable the lookup does not know for this release is passed over without a failure.
    const DxfHeaderVar* row = zeb_FindDxfHeaderVar(name.c_str(), db->release);
    if (!row || row->kind == DxfHvKind::Version || row->kind == DxfHvKind::Date) continue;
    const std::string what = where + " " + name;
    if (zeb_HeaderVarDef(row->id)->from > db->release) continue;  // exported, but not held in this release
    // Angles are held in radians and exported in degrees: 0.785398 times 1/kDegree is compared
    // with 45.
    const double scale = zeb_IsAngleVar(row->id) ? 1.0 / kDegree : 1.0;
    switch (row->kind) {
      case DxfHvKind::Real: {
        double v = 0;
        // A failed read ends compareHeader, so the remaining variables go unchecked, while the
        // test itself carries on.
        ASSERT_TRUE(zeb_Delivered(zeb_AccessHeaderReal(kRead, db, row->id, &v))) << what;
        expectNumber(v * scale, object.groups.at(0).second, what);
        break;
      }
      case DxfHvKind::Point2:
      case DxfHvKind::Point3: {
        double v[3] = {};
        // The three-axis read is tried first, and the two-axis one only if that delivers nothing.
        ASSERT_TRUE(zeb_Delivered(zeb_AccessHeaderPoint3(kRead, db, row->id, v)) ||
                    zeb_Delivered(zeb_AccessHeaderPoint2(kRead, db, row->id, v)))
            << what;
        // The axes have the group codes 10, 20 and 30. A two-axis variable has no group 30, so its
        // z is not compared.
        for (int axis = 0; axis < 3; ++axis)
          if (const std::string* c = object.find(10 + 10 * axis)) expectNumber(v[axis], *c, what);
        break;
      }
      case DxfHvKind::Short:
      case DxfHvKind::Byte: {
        int32_t v = 0;
        int8_t b = 0;
        if (row->kind == DxfHvKind::Byte) {
          ASSERT_TRUE(zeb_Delivered(zeb_AccessHeaderByte(kRead, db, row->id, &b))) << what;
          v = b;
        } else {
          ASSERT_TRUE(zeb_Delivered(zeb_AccessHeaderShort(kRead, db, row->id, &v))) << what;
        }
        EXPECT_EQ(v, std::atoi(object.groups.at(0).second.c_str())) << what;
        break;
      }
      case DxfHvKind::String:
      case DxfHvKind::Name:
      case DxfHvKind::Handle: {
        char text[300] = "";
        // Such a variable holds a table index, while the DXF file gives a name, so the name has to
        // be fetched through the reference.
        const bool ref = zeb_HeaderVarDef(row->id)->kind == ValueKind::TableIndex;
        const int32_t status = ref ? zeb_AccessHeaderNameRef(kRead, db, row->id, text, sizeof text)
                                   : zeb_AccessHeaderString(kRead, db, row->id, text, sizeof text);
        ASSERT_TRUE(zeb_Delivered(status)) << what;
        EXPECT_STRCASEEQ(text, object.groups.at(0).second.c_str()) << what;
        break;
      }
      // Continues the loop over the variables, so a kind not handled here is not counted as
      // compared.
      default: continue;
    }
    ++compared;
  }
  // Without this the test would pass when nearly all variables were skipped or the DXF text gave
  // none.
  EXPECT_GT(compared, 50) << where;
}

// The parameter is the base name shared by a sample's .dwg and .dxf files.
class DwgSample : public testing::TestWithParam<const char*> {};

TEST_P(DwgSample, EqualsItsDxfTwin) {
  const std::string base = std::string(ZEB_FIXTURES) + "/dwg-samples/" + GetParam();
  zebtest::TempDir dir;
  DrawingDatabase dwg{}, dxf{};
  ASSERT_EQ(zeb_OpenDwgChecked(dir.name(base + ".dwg"), &dwg), &dwg);
  ASSERT_EQ(zeb_OpenDxf(dir.name(base + ".dxf"), &dxf), &dxf);
  EXPECT_EQ(dwg.header->crcMismatch, 0);
  EXPECT_EQ(dwg.release, dxf.release);

  compareHeader(&dwg, DxfHeader(base + ".dxf"), GetParam());

  for (int32_t table : {kLayerTable, kLtypeTable, kStyleTable, kBlockTable}) {
    const int32_t count = zeb_TableCount(&dwg, table);
    ASSERT_EQ(count, zeb_TableCount(&dxf, table)) << zeb_TableKind(table)->name;
    for (int32_t i = 0; i < count; ++i) {
      const std::string name = tableName(&dwg, table, i);
      // Names must agree index by index, not just as a set, because comparisons further on use
      // bare indexes.
      EXPECT_EQ(name, tableName(&dxf, table, i)) << zeb_TableKind(table)->name << " " << i;
    }
    // Read whole: every record and, from release 11, the end sentinel where it belongs.
    if (count > 0) {
      EXPECT_EQ(zeb_TableDescriptorOf(&dwg, table)->state, kTableResident) << zeb_TableKind(table)->name;
    }
  }
  for (int32_t i = 0; i < zeb_TableCount(&dwg, kLayerTable); ++i) {
    // The two sides start with different values, so if neither read delivers anything the
    // comparison fails instead of passing.
    int32_t color = 0, twinColor = 1, linetype = 0, twinLinetype = 1;
    zeb_AccessTableShort(kRead, &dwg, tf::LayerColor, i, &color);
    zeb_AccessTableShort(kRead, &dxf, tf::LayerColor, i, &twinColor);
    zeb_AccessTableShort(kRead, &dwg, tf::LayerLinetype, i, &linetype);
    zeb_AccessTableShort(kRead, &dxf, tf::LayerLinetype, i, &twinLinetype);
    EXPECT_EQ(color, twinColor) << "layer " << i;
    EXPECT_EQ(linetype, twinLinetype) << "layer " << i;
  }

  compareRange(&dwg, &dxf, -1, std::string(GetParam()) + " entities");
  for (int32_t b = 0; b < zeb_TableCount(&dwg, kBlockTable); ++b)
    compareRange(&dwg, &dxf, b, std::string(GetParam()) + " block " + tableName(&dwg, kBlockTable, b));
  // Closed last, as compareRange looks up names in both databases and makes its record copies from
  // them.
  zeb_CloseDrawingDatabase(&dwg);
  zeb_CloseDrawingDatabase(&dxf);
}

// Each name runs as a test of its own; a new sample needs both files in the dwg-samples directory.
INSTANTIATE_TEST_SUITE_P(Samples, DwgSample,
                         testing::Values("ac1003-entities", "ac1004-entities", "ac1006-line", "ac1009-entities-2d"),
                         zebtest::SampleName());

}  // namespace
