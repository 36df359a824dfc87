// Test helpers for DXF drawings: DXF text from groups, and a walk over a range of an opened drawing
// with the reader's entity step.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "entity_record.h"

#include "database.h"
#include "dxf_reader.h"
#include "stream.h"
#include "table_fields.h"

namespace zebtest {

// "code\nvalue\n" for each pair.
inline std::string dxfText(const std::vector<std::pair<int, std::string>>& groups) {
  std::string out;
  for (const auto& [code, value] : groups) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

struct WalkedEntity {
  int32_t result;
  int32_t type;
  std::string layer;
  double x, y;
};

inline std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline std::string tableName(DrawingDatabase* db, int32_t fieldId, int32_t index) {
  char text[64] = "";
  if (index < 0 || zeb_AccessTableString(1, db, fieldId, index, text, sizeof text) != 0) return "?";
  return text;
}

// The entity's first point: the row read from group 10.
inline void firstPoint(int32_t type, EntityRecord* record, double* x, double* y) {
  *x = *y = 0;
  if (type == kEntityPolyline) return;  // its 10 group is only an elevation carrier
  const EntityLayout* layout = zeb_EntityLayout(type);
  if (!layout || !layout->fields) return;
  for (int i = 0; i < layout->fieldCount; ++i) {
    if (layout->fields[i].dxfGroup == 10) {
      const auto* p = static_cast<const Vec3*>(zeb_EntityFieldAddress(record, &layout->fields[i]));
      *x = p->x;
      *y = p->y;
      return;
    }
  }
}

// Every entity of the entity section (block < 0) or of one block, in file order; entities that the
// step passes over after reading them (a SHAPE without a shape file) are included with result 1.
inline std::vector<WalkedEntity> walk(DrawingDatabase* db, int32_t block = -1, bool* failed = nullptr) {
  std::vector<WalkedEntity> out;
  int32_t start = 0, end = 0;
  if (!zeb_GetEntityRange(db, &start, &end, block)) return out;
  BinaryStream* stream = zeb_CloneStream(db->stream);
  zeb_SeekStream(stream, start);
  EntityRecord record{};
  DxfEntityRead read{db, stream, end, false, block >= 0, &record, &record, 0};
  for (int guard = 0; guard < 1000000; ++guard) {
    const int32_t result = zeb_DxfReadEntity(&read);
    if (failed) *failed = result < 0;
    if (result <= 0 || (block < 0 && result == kStepLast && read.type != kEntityEndblk)) break;
    if (read.type > 0) {
      WalkedEntity e{result, read.type, upper(tableName(db, tf::LayerName, record.Layer)), 0, 0};
      firstPoint(read.type, &record, &e.x, &e.y);
      out.push_back(e);
    }
    zeb_FreeEntityRecordData(read.type, &record);
    if (block >= 0 && result == kStepLast) break;
  }
  zeb_FreeEntityRecordData(read.type, &record);
  zeb_FreeStreamClone(stream);
  return out;
}

}  // namespace zebtest
