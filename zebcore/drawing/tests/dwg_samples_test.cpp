// The real DWG drawings of releases 8 to 12, each read entity by entity and compared with the DXF
// file the same program exported: header values, table entries, the entity section and every block.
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
#include "entity_record.h"
#include "header_vars.h"
#include "table_fields.h"
#include "test_files.h"

namespace {

constexpr double kDegree = 0.017453292519943295;

// One DXF object: its type (group 0) and its groups in file order.
struct DxfObject {
  std::string type;
  std::vector<std::pair<int, std::string>> groups;
  const std::string* find(int code) const {
    for (const auto& [c, v] : groups)
      if (c == code) return &v;
    return nullptr;
  }
};

// Values keep their blanks (a text may be one blank); only the line end goes.
std::string withoutCr(std::string s) {
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

// A DXF file split into its sections' objects; header variables keyed by name.
struct DxfTwin {
  std::map<std::string, DxfObject> header;
  std::map<std::string, std::vector<DxfObject>> tables;  // entries by table name
  std::vector<DxfObject> entities;
  std::vector<std::vector<DxfObject>> blocks;  // BLOCK .. ENDBLK, both included

  explicit DxfTwin(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::pair<int, std::string>> pairs;
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) pairs.emplace_back(std::atoi(code.c_str()), withoutCr(value));
    std::string section, table;
    DxfObject* current = nullptr;
    for (size_t i = 0; i < pairs.size(); ++i) {
      const auto& [c, v] = pairs[i];
      if (c == 0) {
        current = nullptr;
        if (v == "SECTION") {
          section = pairs[++i].second;
        } else if (v == "ENDSEC" || v == "EOF") {
          section.clear();
        } else if (section == "TABLES") {
          if (v == "TABLE") table = pairs[++i].second;
          else if (v != "ENDTAB") current = &tables[table].emplace_back(DxfObject{v, {}});
        } else if (section == "BLOCKS") {
          if (v == "BLOCK") blocks.emplace_back();
          if (!blocks.empty()) current = &blocks.back().emplace_back(DxfObject{v, {}});
        } else if (section == "ENTITIES") {
          current = &entities.emplace_back(DxfObject{v, {}});
        }
      } else if (c == 9 && section == "HEADER") {
        current = &header[v];
      } else if (current) {
        current->groups.emplace_back(c, v);
      }
    }
  }
};

std::string tableName(DrawingDatabase* db, int32_t tableId, int32_t index) {
  char text[80] = "";
  zeb_AccessTableString(kRead, db, zeb_TableKind(tableId)->nameField, index, text, sizeof text);
  return text;
}

void expectNumber(double actual, const std::string& text, const std::string& what) {
  const double expected = std::strtod(text.c_str(), nullptr);
  EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << what;
}

// Every field of the type's layout that the DXF object carries must hold the DXF value.
void compareEntity(DrawingDatabase* db, int type, EntityRecord* r, const DxfObject& dxf, const std::string& where) {
  const EntityLayout* layout = zeb_EntityLayout(type);
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(dxf.type, layout->name) << where;
  if (const std::string* layer = dxf.find(8)) {
    EXPECT_EQ(tableName(db, kLayerTable, r->Layer), *layer) << where;
  }
  if (const std::string* color = dxf.find(62)) {
    EXPECT_EQ(r->Color == kColorByLayer ? 256 : r->Color, std::atoi(color->c_str())) << where;
  }
  if (const std::string* thickness = dxf.find(39)) expectNumber(r->Thickness, *thickness, where + " thickness");
  for (int i = 0; i < layout->fieldCount; ++i) {
    const EntityField& f = layout->fields[i];
    const std::string what = where + " " + f.name;
    if (f.dxfGroup < 0 || f.dxfCodec == DxfFieldCodec::None || f.dxfCodec == DxfFieldCodec::ShapeName ||
        f.dxfCodec == DxfFieldCodec::DimstyleName)
      continue;
    if (type == kEntityAttrib && f.dxfGroup == 3) continue;  // an ATTRIB has no prompt
    void* p = zeb_EntityFieldAddress(r, &f);
    const std::string* value = dxf.find(f.dxfGroup);
    switch (f.kind) {
      case FieldKind::Point:
      case FieldKind::Normal: {
        const auto* v = static_cast<const Vec3*>(p);
        const double xyz[3] = {v->x, v->y, v->z};
        for (int axis = 0; axis < 3; ++axis)
          if (const std::string* c = dxf.find(f.dxfGroup + 10 * axis)) expectNumber(xyz[axis], *c, what);
        break;
      }
      case FieldKind::Real:
      case FieldKind::Angle:
        if (value) {
          const double scale = f.dxfCodec == DxfFieldCodec::Value ? 1.0 : 1.0 / kDegree;
          expectNumber(*static_cast<double*>(p) * scale, *value, what);
        }
        break;
      case FieldKind::Short:
      case FieldKind::UShort: {
        if (!value) break;
        const int32_t v = f.kind == FieldKind::Short ? *static_cast<int16_t*>(p) : *static_cast<uint16_t*>(p);
        if (f.dxfCodec == DxfFieldCodec::StyleName) {
          EXPECT_EQ(tableName(db, kStyleTable, v), *value) << what;
        } else if (f.dxfCodec == DxfFieldCodec::BlockName) {
          EXPECT_EQ(tableName(db, kBlockTable, v)[0], (*value)[0]) << what;
        } else {
          EXPECT_EQ(v, std::atoi(value->c_str())) << what;
        }
        break;
      }
      case FieldKind::Text: {
        std::string text = *static_cast<char**>(p) ? *static_cast<char**>(p) : "";
        // The exporting program writes the one-blank text its DWG dimensions hold as an empty one.
        if (type == kEntityDimension && text == " ") text.clear();
        EXPECT_EQ(text, value ? *value : std::string()) << what;
        break;
      }
    }
  }
}

// Walks [start, end) and compares each entity read with the next DXF object.
void compareRange(DrawingDatabase* db, int32_t start, int32_t end, const std::vector<DxfObject>& expected,
                  const std::string& where) {
  EntityCursor* cursor = zeb_NewCursor();
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(zeb_StartCursor(cursor, db, start, end), 1);
  size_t next = 0;
  for (int guard = 0; guard < 10000; ++guard) {
    const int32_t result = zeb_ReadNextEntity(cursor);
    ASSERT_GE(result, 0) << where << " entity " << next;
    if (result == kStepSkipped) continue;
    if (result == kStepEnd) break;
    EXPECT_NE(result, kStepWarning) << where << " entity " << next;
    ASSERT_LT(next, expected.size()) << where;
    compareEntity(db, cursor->type, cursor->record, expected[next], where + " entity " + std::to_string(next));
    ++next;
    if (cursor->type == kEntityEndblk) break;
  }
  EXPECT_EQ(next, expected.size()) << where;
  zeb_FreeCursor(cursor);
}

// Header variables of the DXF twin that the DWG header holds the same.
void compareHeader(DrawingDatabase* db, const DxfTwin& dxf, const std::string& where) {
  int compared = 0;
  for (const auto& [name, object] : dxf.header) {
    const DxfHeaderVar* row = zeb_FindDxfHeaderVar(name.c_str(), db->release);
    if (!row || row->kind == DxfHvKind::Version || row->kind == DxfHvKind::Date) continue;
    const std::string what = where + " " + name;
    if (zeb_HeaderVarDef(row->id)->from > db->release) continue;  // exported, but not held in this release
    const double scale = zeb_IsAngleVar(row->id) ? 1.0 / kDegree : 1.0;
    switch (row->kind) {
      case DxfHvKind::Real: {
        double v = 0;
        ASSERT_TRUE(zeb_Delivered(zeb_AccessHeaderReal(kRead, db, row->id, &v))) << what;
        expectNumber(v * scale, object.groups.at(0).second, what);
        break;
      }
      case DxfHvKind::Point2:
      case DxfHvKind::Point3: {
        double v[3] = {};
        ASSERT_TRUE(zeb_Delivered(zeb_AccessHeaderPoint3(kRead, db, row->id, v)) ||
                    zeb_Delivered(zeb_AccessHeaderPoint2(kRead, db, row->id, v)))
            << what;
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
        const bool ref = zeb_HeaderVarDef(row->id)->kind == ValueKind::TableIndex;
        const int32_t status = ref ? zeb_AccessHeaderNameRef(kRead, db, row->id, text, sizeof text)
                                   : zeb_AccessHeaderString(kRead, db, row->id, text, sizeof text);
        ASSERT_TRUE(zeb_Delivered(status)) << what;
        EXPECT_STRCASEEQ(text, object.groups.at(0).second.c_str()) << what;
        break;
      }
      default: continue;
    }
    ++compared;
  }
  EXPECT_GT(compared, 50) << where;
}

class DwgSample : public testing::TestWithParam<const char*> {};

TEST_P(DwgSample, EqualsItsDxfTwin) {
  const std::string base = std::string(ZEB_FIXTURES) + "/dwg-samples/" + GetParam();
  const DxfTwin dxf(base + ".dxf");
  ASSERT_FALSE(dxf.entities.empty());
  zebtest::TempDir dir;
  DrawingDatabase db{};
  ASSERT_EQ(zeb_OpenDwgChecked(dir.name(base + ".dwg"), &db), &db);
  EXPECT_EQ(db.header->crcMismatch, 0);

  compareHeader(&db, dxf, GetParam());

  struct Table {
    const char* name;
    int32_t id;
  };
  for (const Table& t : {Table{"LAYER", kLayerTable}, Table{"LTYPE", kLtypeTable}, Table{"STYLE", kStyleTable}}) {
    const auto found = dxf.tables.find(t.name);
    const size_t entries = found == dxf.tables.end() ? 0 : found->second.size();
    ASSERT_EQ(static_cast<size_t>(zeb_TableCount(&db, t.id)), entries) << t.name;
    for (size_t i = 0; i < entries; ++i) {
      const DxfObject& entry = found->second[i];
      EXPECT_EQ(tableName(&db, t.id, static_cast<int32_t>(i)), *entry.find(2)) << t.name << " " << i;
      if (t.id == kLayerTable) {
        int32_t color = 0;
        char linetype[40] = "";
        EXPECT_TRUE(zeb_Delivered(zeb_AccessTableShort(kRead, &db, 1001, static_cast<int32_t>(i), &color)));
        EXPECT_EQ(color, std::atoi(entry.find(62)->c_str())) << "layer " << i;
        zeb_AccessTableNameRef(kRead, &db, 1002, static_cast<int32_t>(i), linetype, sizeof linetype);
        EXPECT_STRCASEEQ(linetype, entry.find(6)->c_str()) << "layer " << i;
      }
    }
    EXPECT_EQ(zeb_TableDescriptorOf(&db, t.id)->state, entries ? kTableResident : kTableInFile) << t.name;
  }

  int32_t start = 0, end = 0;
  ASSERT_EQ(zeb_GetEntityRange(&db, &start, &end, -1), 1);
  compareRange(&db, start, end, dxf.entities, std::string(GetParam()) + " entities");
  ASSERT_EQ(static_cast<size_t>(zeb_TableCount(&db, kBlockTable)), dxf.blocks.size());
  for (size_t b = 0; b < dxf.blocks.size(); ++b) {
    const std::string name = *dxf.blocks[b].front().find(2);
    const std::string held = tableName(&db, kBlockTable, static_cast<int32_t>(b));
    // Anonymous blocks are renumbered by their index; the rest keep their names.
    EXPECT_EQ(name[0] == '*' ? held.substr(0, 2) : held, name[0] == '*' ? name.substr(0, 2) : name);
    ASSERT_EQ(zeb_GetEntityRange(&db, &start, &end, static_cast<int32_t>(b)), 1) << name;
    compareRange(&db, start, end, dxf.blocks[b], "block " + name);
  }
  zeb_CloseDrawingDatabase(&db);
}

INSTANTIATE_TEST_SUITE_P(Samples, DwgSample,
                         testing::Values("ac1003-entities", "ac1004-entities", "ac1006-line", "ac1009-entities-2d"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
