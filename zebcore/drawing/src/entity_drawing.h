// What entity records, extended data and cursors need from the drawing they belong to: the current
// entity settings of its header, its handle seed, its APPID table, and the error routine. Kept in one
// place so that the record code reads no header variable or table field directly.
#pragma once

#include <cstdint>

struct DrawingDatabase;

// The header values a new entity starts from.
struct EntitySettings {
  int16_t layer;      // $CLAYER
  uint16_t color;     // $CECOLOR, 256 (by layer) already turned into 65535
  int16_t lineType;   // $CELTYPE
  double thickness;   // $THICKNESS
  double elevation;   // $ELEVATION
};

// Fills the settings from the drawing; false (settings untouched) when it has no header.
bool zeb_ReadEntitySettings(DrawingDatabase* database, EntitySettings* settings);

// $HANDLING; 0 when it cannot be read.
int zeb_DrawingHandling(DrawingDatabase* database);
// The drawing's release code; 0 without a database.
int zeb_DrawingRelease(DrawingDatabase* database);
// $HANDSEED as 8 bytes, most significant first.
bool zeb_ReadHandleSeed(DrawingDatabase* database, uint8_t seed[8]);
bool zeb_WriteHandleSeed(DrawingDatabase* database, const uint8_t seed[8]);

// APPID index of a name (ignoring case), -1 when absent; with add set an absent name is appended.
int zeb_AppidIndex(DrawingDatabase* database, const char* name, bool add);
// Name of APPID entry index into text (capacity bytes with the terminator); false when there is none.
bool zeb_AppidName(DrawingDatabase* database, int index, char* text, int capacity);
