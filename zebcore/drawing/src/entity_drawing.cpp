#include "entity_drawing.h"

#include <cstring>

#include "database.h"
#include "header_vars.h"
#include "table_fields.h"

namespace {

// Header-variable ids of the values a new entity starts from.
constexpr int32_t kVarElevation = 40, kVarThickness = 41, kVarLayer = 62, kVarColor = 82, kVarLineType = 83;
constexpr int32_t kVarHandling = 104, kVarHandleSeed = 168;
constexpr int32_t kAppidCount = 146, kAppidName = 1801;

double headerReal(DrawingDatabase* db, int32_t id) {
  double value = 0;
  return zeb_Delivered(zeb_AccessHeaderReal(1, db, id, &value)) ? value : 0.0;
}

}  // namespace

bool zeb_ReadEntitySettings(DrawingDatabase* db, EntitySettings* settings) {
  if (db == nullptr || db->header == nullptr || settings == nullptr) return false;
  settings->layer = static_cast<int16_t>(zeb_HeaderShortOr(db, kVarLayer, 0));
  int32_t color = zeb_HeaderShortOr(db, kVarColor, 256);
  settings->color = static_cast<uint16_t>(color == 256 ? 65535 : color);
  settings->lineType = static_cast<int16_t>(zeb_HeaderShortOr(db, kVarLineType, 32767));
  settings->thickness = headerReal(db, kVarThickness);
  settings->elevation = headerReal(db, kVarElevation);
  return true;
}

int zeb_DrawingHandling(DrawingDatabase* db) { return db && db->header ? zeb_HeaderShortOr(db, kVarHandling, 0) : 0; }

int zeb_DrawingRelease(DrawingDatabase* db) { return db ? db->release : 0; }

bool zeb_ReadHandleSeed(DrawingDatabase* db, uint8_t seed[8]) {
  return db && zeb_Delivered(zeb_AccessHeaderBytes(1, db, kVarHandleSeed, seed, 8));
}

bool zeb_WriteHandleSeed(DrawingDatabase* db, const uint8_t seed[8]) {
  uint8_t copy[8];
  std::memcpy(copy, seed, 8);
  return db && zeb_AccessHeaderBytes(2, db, kVarHandleSeed, copy, 8) == 0;
}

int zeb_AppidIndex(DrawingDatabase* db, const char* name, bool add) {
  if (db == nullptr || name == nullptr) return -1;
  int32_t index = zeb_FindTableName(db, name, kAppidCount, kAppidName);
  if (index >= 0 || !add) return index;
  // An application not yet registered is added, so that its data keeps its name.
  index = zeb_TableCount(db, kAppidTable);
  if (index < 0 || zeb_AppendTableRecords(db, kAppidTable, 1) != 0) return -1;
  char text[257];
  std::strncpy(text, name, sizeof text - 1);
  text[sizeof text - 1] = '\0';
  if (!zeb_Delivered(zeb_AccessTableString(2, db, kAppidName, index, text, sizeof text))) return -1;
  return index;
}

bool zeb_AppidName(DrawingDatabase* db, int index, char* text, int capacity) {
  if (db == nullptr || index < 0 || text == nullptr || capacity < 1) return false;
  return zeb_Delivered(zeb_AccessTableString(1, db, kAppidName, index, text, capacity));
}
