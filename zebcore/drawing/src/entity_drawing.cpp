/*
 * Reads and writes the header variables and APPID names that entity code needs, mostly through the
 * database accessors, whose first argument is 1 to read and 2 to write. A missing database or an
 * undelivered value comes back as a default, false or -1.
 */
#include "entity_drawing.h"

#include <cstring>

#include "database.h"
#include "header_vars.h"
#include "table_fields.h"

namespace {

double headerReal(DrawingDatabase* db, int32_t id) {
  double value = 0;
  return zeb_Delivered(zeb_AccessHeaderReal(1, db, id, &value)) ? value : 0.0;
}

}  // namespace

bool zeb_ReadEntitySettings(DrawingDatabase* db, EntitySettings* settings) {
  if (db == nullptr || db->header == nullptr || settings == nullptr) return false;
  settings->layer = static_cast<int16_t>(zeb_HeaderShortOr(db, hv::Clayer, 0));
  int32_t color = zeb_HeaderShortOr(db, hv::Cecolor, 256);
  // 256 is also the fallback for an unreadable variable, so both cases end as 65535, while color 7
  // stays 7.
  settings->color = static_cast<uint16_t>(color == 256 ? 65535 : color);
  settings->lineType = static_cast<int16_t>(zeb_HeaderShortOr(db, hv::Celtype, 32767));
  settings->thickness = headerReal(db, hv::Thickness);
  settings->elevation = headerReal(db, hv::Elevation);
  return true;
}

int zeb_DrawingHandling(DrawingDatabase* db) {
  // Asked at every record read or written: read where the header record keeps it, as the header
  // accessors read it (nothing before the release that brought it).
  constexpr const HeaderVarDef* row = hv::row(hv::Handling);
  // The raw read below holds only for a 16-bit value kept in the header record, so the build stops
  // if the row changes.
  static_assert(row->store == HvStore::Record && row->kind == ValueKind::Short);
  constexpr int32_t offset = hv::recordOffset(hv::Handling);
  if (db == nullptr || db->header == nullptr || db->release < row->from) return 0;
  int16_t value;
  // Copied bytewise, so the offset need not be aligned for a short.
  std::memcpy(&value, db->header->data + offset, sizeof value);
  return value;
}

int zeb_DrawingRelease(DrawingDatabase* db) { return db ? db->release : 0; }

bool zeb_ReadHandleSeed(DrawingDatabase* db, uint8_t seed[8]) {
  return db && zeb_Delivered(zeb_AccessHeaderBytes(1, db, hv::Handseed, seed, 8));
}

bool zeb_WriteHandleSeed(DrawingDatabase* db, const uint8_t seed[8]) {
  uint8_t copy[8];
  // The accessor takes one writable buffer for both directions, so the const seed goes in as a
  // copy.
  std::memcpy(copy, seed, 8);
  return db && zeb_AccessHeaderBytes(2, db, hv::Handseed, copy, 8) == 0;
}

int zeb_AppidIndex(DrawingDatabase* db, const char* name, bool add) {
  if (db == nullptr || name == nullptr) return -1;
  int32_t index = zeb_FindTableName(db, name, hv::AppidCount, tf::AppidName);
  if (index >= 0 || !add) return index;
  // An application not yet registered is added, so that its data keeps its name.
  index = zeb_TableCount(db, kAppidTable);
  // The count taken before the append is the new record's index: with entries 0 to 2 it is 3.
  if (index < 0 || zeb_AppendTableRecords(db, kAppidTable, 1) != 0) return -1;
  char text[257];
  std::strncpy(text, name, sizeof text - 1);
  // strncpy writes no terminator when the name has 256 characters or more; such a name is stored
  // as its first 256.
  text[sizeof text - 1] = '\0';
  if (!zeb_Delivered(zeb_AccessTableString(2, db, tf::AppidName, index, text, sizeof text))) return -1;
  return index;
}

bool zeb_AppidName(DrawingDatabase* db, int index, char* text, int capacity) {
  if (db == nullptr || index < 0 || text == nullptr || capacity < 1) return false;
  return zeb_Delivered(zeb_AccessTableString(1, db, tf::AppidName, index, text, capacity));
}
