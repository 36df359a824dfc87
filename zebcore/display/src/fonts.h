// Compiled shape files: text fonts, shape libraries and big fonts, found along the support-file
// search and kept in a process-wide cache; the glyph maps through which text strokes look up glyphs.
#pragma once

#include <cstdint>

#include "display_objects.h"
#include "shape_names.h"
#include "support_files.h"

struct BinaryStream;
struct DrawingDatabase;
struct EngineSettings;
struct EntityCursor;
struct FileName;

// One definition of a glyph table: the shape bytes without the name, owned by the slot.
struct GlyphSlot {
  int32_t length;  // bytes of the definition from the index (0: none)
  uint8_t* bytes;  // `length` bytes, or null
};

inline constexpr int32_t kGlyphSlots = 256, kExtensionSlots = 3;

struct BigFont {
  BinaryStream* stream;  // kept open while the record lives
  int32_t indexStart;    // file offset of the second index entry
  int32_t indexEnd;      // file offset of the information shape
  int16_t rangeCount;
  uint16_t (*ranges)[2];  // first and last lead byte of each escape range
  int8_t height;          // font height in vector units
};

// ---- Glyph maps ----
// A new map reading the built-in font, or null; freeing answers 0 for anything not a live map.
GlyphMap* zebv_NewGlyphMap();
int32_t zebv_FreeGlyphMap(GlyphMap* map);
int32_t zebv_IsGlyphMap(const GlyphMap* map);
// The definition of a code 0..258, or null; an invalid map reads the built-in font.
const GlyphSlot* zebv_GetGlyph(const GlyphMap* map, int32_t code);
int32_t zebv_UseTextFont(GlyphMap* map);
int32_t zebv_UseShapeFile(GlyphMap* map);
int32_t zebv_UseBuiltinFont(GlyphMap* map);
void zebv_FillSpecialGlyphs(GlyphMap* map, int32_t versionFlag);
int32_t zebv_GetFontAbove(const GlyphMap* map);
int32_t zebv_GetFontBelow(const GlyphMap* map);
// The built-in font: 256 main slots followed by its 3 extension slots.
const GlyphSlot* zebv_BuiltinFont();

// ---- Reading shape files ----
// Index and definitions into a main table (and an extension table for text fonts); 1 when all succeeded.
int32_t zebv_ReadShapeIndex(BinaryStream* stream, int32_t count, GlyphSlot* main, GlyphSlot* extension);
int32_t zebv_ReadShapeDefinitions(BinaryStream* stream, GlyphSlot* main, GlyphSlot* extension);
void zebv_FreeGlyphSlots(GlyphSlot* slots, int32_t count);

// ---- Fonts of text styles and shape files of SHAPE entities ----
int32_t zeb_SelectStyleFont(EntityCursor* cursor, int32_t style);
int32_t zeb_LoadBigFont(EntityCursor* cursor, const char* name);
// The big font a cursor holds for the text being drawn goes with it.
void zebv_FreeBigFont(EntityCursor* cursor);
int32_t zebv_IsBigFontLead(EntityCursor* cursor, int32_t byte);
// A new block (freed by the caller with zeb_Free) with the code's shape bytes and their count.
uint8_t* zebv_ReadBigFontGlyph(BigFont* font, int32_t code, int32_t* length);
int32_t zeb_LoadShapeFile(DrawingDatabase* db, const char* name);
// Every font but the current loaded one is forgotten: a new display pass reads them again.
void zebv_ForgetFonts();
// Test hook: the cache as at load (every table empty, no names).
void zebv_ResetShapeCache();

// ---- Opening support files (the search itself is the drawing's, support_files.h) ----
BinaryStream* zebv_OpenFontFile(EntityCursor* cursor, const char* name, int32_t bigFont);
