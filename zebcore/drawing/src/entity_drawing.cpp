#include "entity_drawing.h"

// Interim: the drawing database is not part of the engine yet, so entities
// behave as records without a drawing. Wired to the header, table and error calls when they arrive.

bool zeb_ReadEntitySettings(DrawingDatabase*, EntitySettings*) { return false; }
int zeb_DrawingHandling(DrawingDatabase*) { return 0; }
int zeb_DrawingRelease(DrawingDatabase*) { return 0; }
bool zeb_ReadHandleSeed(DrawingDatabase*, uint8_t*) { return false; }
bool zeb_WriteHandleSeed(DrawingDatabase*, const uint8_t*) { return false; }
int zeb_AppidIndex(DrawingDatabase*, const char*, bool) { return -1; }
bool zeb_AppidName(DrawingDatabase*, int, char*, int) { return false; }
