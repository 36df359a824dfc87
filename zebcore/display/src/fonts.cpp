// Shape files, text fonts and big fonts: read from their files into the process-wide cache, looked
// up through glyph maps. Every count, length and offset taken from a file is checked against what
// the file and the block can hold before it is used.
#include "fonts.h"

#include <cstring>

#include "cursor.h"
#include "database.h"
#include "engine_memory.h"
#include "errors.h"
#include "filename.h"
#include "settings.h"
#include "shape_names.h"
#include "stream.h"
#include "table_fields.h"

namespace {

constexpr int32_t kNameCapacity = 64;  // cached font and shape-file names: 63 characters
constexpr int32_t kLongestName = 256;  // names inside shape files are read at most this far

// One text font of the cache. Texts alternate between a few styles, so several fonts are kept;
// each is read once until the display starts a new pass.
struct LoadedFont {
  char name[kNameCapacity];
  int32_t loaded;
  uint32_t used;  // age stamp: the oldest is replaced first
  GlyphSlot main[kGlyphSlots];
  GlyphSlot extension[kExtensionSlots];
};

constexpr int kFontLibrary = 8;

struct ShapeCache {
  LoadedFont fonts[kFontLibrary];
  int current;  // the font the text-font tables are, -1 none yet
  uint32_t clock;
  char shapeName[kNameCapacity];
  int32_t shapeLoaded;
  GlyphSlot shapes[kGlyphSlots];
};

ShapeCache g_cache = {{}, -1, 0, "", 0, {}};

LoadedFont& currentFont() { return g_cache.fonts[g_cache.current < 0 ? 0 : g_cache.current]; }

void freeFont(LoadedFont& f) {
  zebv_FreeGlyphSlots(f.main, kGlyphSlots);
  zebv_FreeGlyphSlots(f.extension, kExtensionSlots);
  f.name[0] = '\0';
  f.loaded = 0;
  f.used = 0;
}

// Names the cache compares: a name that does not fit is never taken for a cached one.
bool storeName(char* slot, const char* name) {
  const std::size_t n = std::strlen(name);
  if (n >= static_cast<std::size_t>(kNameCapacity)) {
    slot[0] = '\0';
    return false;
  }
  std::memcpy(slot, name, n + 1);
  return true;
}

bool sameName(const char* slot, const char* name) { return slot[0] != '\0' && std::strcmp(slot, name) == 0; }

bool validMap(const GlyphMap* map) {
  return map != nullptr && map->signature == kGlyphMapSignature && map->mainTable != nullptr;
}

// Each of the font's extension slots 0..2 receives a copy of main slot 127..129 ("1.0" fonts keep
// their degree, plus-minus and diameter signs there).
void fillSpecial(GlyphSlot* main, GlyphSlot* extension) {
  zebv_FreeGlyphSlots(extension, kExtensionSlots);
  for (int i = 0; i < kExtensionSlots; ++i) {
    const GlyphSlot& from = main[127 + i];
    if (from.bytes == nullptr || from.length < 1) continue;
    auto* copy = static_cast<uint8_t*>(zeb_Alloc(static_cast<std::size_t>(from.length)));
    if (copy == nullptr) continue;
    std::memcpy(copy, from.bytes, static_cast<std::size_t>(from.length));
    extension[i] = {from.length, copy};
  }
}

uint16_t u16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

}  // namespace

// ---- Glyph maps ----

GlyphMap* zebv_NewGlyphMap() {
  auto* map = static_cast<GlyphMap*>(zeb_Calloc(sizeof(GlyphMap)));
  if (map == nullptr) return nullptr;
  map->signature = kGlyphMapSignature;
  zebv_UseBuiltinFont(map);
  return map;
}

int32_t zebv_FreeGlyphMap(GlyphMap* map) {
  if (!validMap(map)) return 0;
  map->signature = 0;
  map->mainTable = nullptr;
  zeb_Free(map);
  return 1;
}

int32_t zebv_IsGlyphMap(const GlyphMap* map) { return validMap(map) ? 1 : 0; }

const GlyphSlot* zebv_GetGlyph(const GlyphMap* map, int32_t code) {
  if (code < 0 || code > 258) return nullptr;
  const GlyphSlot* slot;
  if (!validMap(map)) slot = zebv_BuiltinFont() + code;
  else if (code > 255) slot = map->extensionTable ? map->extensionTable + (code - 256) : map->mainTable + (code - 129);
  else slot = map->mainTable + code;
  return slot->bytes ? slot : nullptr;
}

int32_t zebv_UseTextFont(GlyphMap* map) {
  if (!validMap(map)) return 0;
  map->mainTable = currentFont().main;
  map->extensionTable = currentFont().extension;
  return 1;
}

int32_t zebv_UseShapeFile(GlyphMap* map) {
  if (!validMap(map)) return 0;
  map->mainTable = g_cache.shapes;
  map->extensionTable = nullptr;
  return 1;
}

int32_t zebv_UseBuiltinFont(GlyphMap* map) {
  if (map == nullptr || map->signature != kGlyphMapSignature) return 0;
  map->mainTable = zebv_BuiltinFont();
  map->extensionTable = zebv_BuiltinFont() + kGlyphSlots;
  return 1;
}

void zebv_FillSpecialGlyphs(GlyphMap* map, int32_t versionFlag) {
  if (!validMap(map) || versionFlag != 0 || map->extensionTable == nullptr) return;
  // Only the cache's own tables are ever written; the built-in font is static.
  for (LoadedFont& f : g_cache.fonts)
    if (map->mainTable == f.main) fillSpecial(f.main, f.extension);
}

namespace {
int32_t infoByte(const GlyphMap* map, int32_t index) {
  if (map != nullptr && !validMap(map)) return 0;
  const GlyphSlot* info = zebv_GetGlyph(map, 0);
  if (info == nullptr || info->length <= index) return 0;
  return static_cast<int8_t>(info->bytes[index]);
}
}  // namespace

int32_t zebv_GetFontAbove(const GlyphMap* map) { return infoByte(map, 0); }
int32_t zebv_GetFontBelow(const GlyphMap* map) { return infoByte(map, 1); }

// ---- Reading shape files ----

void zebv_FreeGlyphSlots(GlyphSlot* slots, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    zeb_Free(slots[i].bytes);
    slots[i] = {0, nullptr};
  }
}

int32_t zebv_ReadShapeIndex(BinaryStream* s, int32_t count, GlyphSlot* main, GlyphSlot* extension) {
  for (int32_t i = 0; i < count; ++i) {
    uint8_t entry[4];
    if (zeb_ReadStream(s, entry, 4) != 4) break;  // the file ends: no further entries
    const int32_t number = u16(entry), length = u16(entry + 2);
    GlyphSlot* slot;
    GlyphSlot* table;
    if (number >> 8 == 0) {
      slot = main + number, table = main;
    } else if (number >> 8 == 1 && (number & 0xff) <= 2 && extension) {
      slot = extension + (number & 0xff), table = extension;
    } else {
      return 0;
    }
    zeb_Free(slot->bytes);  // a number listed twice keeps its last entry
    *slot = {length, nullptr};
    if (length == 0) continue;
    slot->bytes = static_cast<uint8_t*>(zeb_Alloc(static_cast<std::size_t>(length)));
    if (slot->bytes == nullptr) {
      zeb_SetGlobalError(kErrNoMemory);
      zebv_FreeGlyphSlots(table, static_cast<int32_t>(slot - table) + 1);
      return 0;
    }
  }
  return 1;
}

namespace {
// One slot's definition: its name is passed over, its shape bytes kept (the slot's length becomes
// their count).
bool readDefinition(BinaryStream* s, GlyphSlot& slot) {
  if (slot.length <= 0) return true;
  if (slot.bytes == nullptr) return zeb_SkipStream(s, slot.length) >= 0;
  const int32_t name = zeb_ReadShapeText(s, slot.length, nullptr, 0);
  if (name == -2) return false;
  if (name < 0 || name >= slot.length) {
    zeb_SetGlobalError(kErrShapeName);
    return false;
  }
  const int32_t rest = slot.length - name;
  if (zeb_ReadStream(s, slot.bytes, rest) != rest) return false;
  slot.length = rest;
  return true;
}
}  // namespace

int32_t zebv_ReadShapeDefinitions(BinaryStream* s, GlyphSlot* main, GlyphSlot* extension) {
  for (int32_t i = 0; i < kGlyphSlots; ++i)
    if (!readDefinition(s, main[i])) {
      zebv_FreeGlyphSlots(main, kGlyphSlots);
      return 0;
    }
  for (int32_t i = 0; extension && i < kExtensionSlots; ++i)
    if (!readDefinition(s, extension[i])) {
      zebv_FreeGlyphSlots(extension, kExtensionSlots);
      return 0;
    }
  return 1;
}

namespace {
// Header, index and definitions of a shape file into the tables; the tables are left empty when
// anything fails, so nothing of a half-read file is ever drawn.
bool readShapeFile(BinaryStream* s, GlyphSlot* main, GlyphSlot* extension, int32_t* versionFlag) {
  int32_t count = 0;
  const bool ok = zeb_ReadShapeHeader(s, versionFlag, &count) && zebv_ReadShapeIndex(s, count, main, extension) &&
                  zebv_ReadShapeDefinitions(s, main, extension);
  if (!ok) {
    zebv_FreeGlyphSlots(main, kGlyphSlots);
    if (extension) zebv_FreeGlyphSlots(extension, kExtensionSlots);
  }
  return ok;
}

int findFont(const char* name) {
  for (int i = 0; i < kFontLibrary; ++i)
    if (g_cache.fonts[i].used != 0 && sameName(g_cache.fonts[i].name, name)) return i;
  return -1;
}

int freeFontSlot() {
  int oldest = -1;
  for (int i = 0; i < kFontLibrary; ++i) {
    if (g_cache.fonts[i].used == 0) return i;
    if (i != g_cache.current && (oldest < 0 || g_cache.fonts[i].used < g_cache.fonts[oldest].used)) oldest = i;
  }
  freeFont(g_cache.fonts[oldest]);
  return oldest;
}
}  // namespace

// ---- Fonts of text styles ----

int32_t zeb_SelectStyleFont(EntityCursor* cursor, int32_t style) {
  if (cursor == nullptr) return 0;
  GlyphMap* map = cursor->glyphMap;
  if (zeb_Settings(cursor->settings)->TrueFonts == 0) {
    zebv_FreeBigFont(cursor);
    zebv_UseBuiltinFont(map);
    return 1;
  }
  DrawingDatabase* db = cursor->database;
  char name[kNameCapacity + 8];
  zeb_StyleText(db, tf::StyleBigFont, style, name, sizeof name);
  if (name[0] != '\0') zeb_LoadBigFont(cursor, name);
  zeb_StyleText(db, tf::StyleFont, style, name, sizeof name);
  if (name[0] == '\0') {
    zebv_UseBuiltinFont(map);
    return 1;
  }
  ++g_cache.clock;
  if (int found = findFont(name); found >= 0) {
    g_cache.current = found;
    LoadedFont& f = g_cache.fonts[found];
    f.used = g_cache.clock;
    if (f.loaded) zebv_UseTextFont(map);
    else zebv_UseBuiltinFont(map);
    return 1;
  }
  const int slot = freeFontSlot();
  LoadedFont& f = g_cache.fonts[slot];
  g_cache.current = slot;
  storeName(f.name, name);
  f.used = g_cache.clock;
  f.loaded = 0;
  BinaryStream* s = zebv_OpenFontFile(cursor, name, 0);
  if (s == nullptr) {
    zebv_UseBuiltinFont(map);
    return 0;
  }
  zebv_FreeGlyphSlots(f.main, kGlyphSlots);
  zebv_FreeGlyphSlots(f.extension, kExtensionSlots);
  int32_t version = 0;
  const bool ok = readShapeFile(s, f.main, f.extension, &version);
  zeb_CloseStream(s);
  if (!ok) {
    zebv_UseBuiltinFont(map);
    return 0;
  }
  f.loaded = 1;
  zebv_UseTextFont(map);
  zebv_FillSpecialGlyphs(map, version);
  return 1;
}

void zebv_ForgetFonts() {
  // The current font stays while glyph maps may point at it; a name that failed is tried again.
  for (int i = 0; i < kFontLibrary; ++i)
    if (i != g_cache.current || !g_cache.fonts[i].loaded) freeFont(g_cache.fonts[i]);
}

void zebv_ResetShapeCache() {
  for (LoadedFont& f : g_cache.fonts) freeFont(f);
  g_cache.current = -1;
  g_cache.clock = 0;
  zebv_FreeGlyphSlots(g_cache.shapes, kGlyphSlots);
  g_cache.shapeName[0] = '\0';
  g_cache.shapeLoaded = 0;
}

// ---- Shape files of SHAPE entities ----

int32_t zeb_LoadShapeFile(DrawingDatabase* db, const char* name) {
  if (name == nullptr) return 0;
  if (g_cache.shapeLoaded && sameName(g_cache.shapeName, name)) return 1;
  storeName(g_cache.shapeName, name);
  g_cache.shapeLoaded = 0;
  BinaryStream* s = zeb_OpenShapeFile(db, name);
  if (s == nullptr) return 0;
  zebv_FreeGlyphSlots(g_cache.shapes, kGlyphSlots);
  g_cache.shapeLoaded = readShapeFile(s, g_cache.shapes, nullptr, nullptr) ? 1 : 0;
  zeb_CloseStream(s);
  return 1;
}

// ---- Big fonts ----

BinaryStream* zebv_OpenFontFile(EntityCursor* cursor, const char* name, int32_t) {
  return zeb_OpenShapeFile(cursor ? cursor->database : nullptr, name);
}

int32_t zeb_LoadBigFont(EntityCursor* cursor, const char* name) {
  if (cursor == nullptr) return 0;
  zebv_FreeBigFont(cursor);
  BinaryStream* s = zebv_OpenFontFile(cursor, name, 1);
  if (s == nullptr) return 0;
  uint8_t header[25 + 6];
  auto* font = static_cast<BigFont*>(zeb_Calloc(sizeof(BigFont)));
  bool ok = font != nullptr && zeb_ReadStream(s, header, sizeof header) == static_cast<int32_t>(sizeof header) &&
            std::memcmp(header + 11, "bigfont", 7) == 0;
  const int16_t ranges = ok ? static_cast<int16_t>(u16(header + 29)) : 0;
  ok = ok && ranges >= 0;  // a negative count describes no file that can be read
  if (ok && ranges > 0) {
    font->ranges = static_cast<uint16_t(*)[2]>(zeb_Alloc(static_cast<std::size_t>(ranges) * sizeof *font->ranges));
    ok = font->ranges != nullptr;
    for (int16_t i = 0; ok && i < ranges; ++i) {
      uint8_t pair[4];
      ok = zeb_ReadStream(s, pair, 4) == 4;
      if (ok) font->ranges[i][0] = u16(pair), font->ranges[i][1] = u16(pair + 2);
    }
  }
  uint8_t first[8];
  ok = ok && zeb_ReadStream(s, first, 8) == 8;
  if (ok) {
    font->rangeCount = ranges;
    const uint32_t end = u16(first + 4) | static_cast<uint32_t>(u16(first + 6)) << 16;
    font->indexStart = zeb_TellStream(s);
    // The index ends where the information shape begins, which must lie inside the file.
    ok = end <= 0x7fffffffu && zeb_SeekStream(s, static_cast<int32_t>(end)) == static_cast<int32_t>(end) &&
         zeb_ReadShapeText(s, kLongestName, nullptr, 0) > 0;
    font->indexEnd = static_cast<int32_t>(end);
    uint8_t height = 0;
    ok = ok && zeb_ReadStream(s, &height, 1) == 1;
    font->height = static_cast<int8_t>(height);
  }
  if (!ok) {
    if (font) zeb_Free(font->ranges);
    zeb_Free(font);
    zeb_CloseStream(s);
    return 0;
  }
  font->stream = s;
  cursor->bigFont = font;
  return 1;
}

void zebv_FreeBigFont(EntityCursor* cursor) {
  if (cursor == nullptr || cursor->bigFont == nullptr) return;
  BigFont* font = cursor->bigFont;
  zeb_CloseStream(font->stream);
  zeb_Free(font->ranges);
  zeb_Free(font);
  cursor->bigFont = nullptr;
  cursor->bigFontActive = false;
}

int32_t zebv_IsBigFontLead(EntityCursor* cursor, int32_t byte) {
  if (cursor == nullptr || cursor->bigFont == nullptr || byte < 0 || byte > 255) return 0;
  const BigFont* f = cursor->bigFont;
  for (int16_t i = 0; i < f->rangeCount; ++i)
    if (byte >= f->ranges[i][0] && byte <= f->ranges[i][1]) return 1;
  return 0;
}

uint8_t* zebv_ReadBigFontGlyph(BigFont* font, int32_t code, int32_t* length) {
  if (length) *length = 0;
  if (font == nullptr || font->stream == nullptr) return nullptr;
  BinaryStream* s = font->stream;
  if (zeb_SeekStream(s, font->indexStart) != font->indexStart) return nullptr;
  uint8_t entry[8];
  bool found = false;
  while (!found && zeb_TellStream(s) < font->indexEnd) {
    if (zeb_ReadStream(s, entry, 8) != 8) return nullptr;  // a failed read ends the walk
    found = u16(entry) == code;
  }
  if (!found) return nullptr;
  const int32_t count = u16(entry + 2);
  const uint32_t offset = u16(entry + 4) | static_cast<uint32_t>(u16(entry + 6)) << 16;
  if (count == 0 || offset > 0x7fffffffu || zeb_SeekStream(s, static_cast<int32_t>(offset)) != static_cast<int32_t>(offset))
    return nullptr;
  // The name (at most two characters and its terminator) is part of the definition's length.
  int32_t name = 0;
  while (name < 3 && name < count) {
    uint8_t byte = 0;
    if (zeb_ReadStream(s, &byte, 1) != 1) return nullptr;
    ++name;
    if (byte == 0) break;
  }
  const int32_t rest = count - name;
  if (rest < 1) return nullptr;
  auto* bytes = static_cast<uint8_t*>(zeb_Alloc(static_cast<std::size_t>(rest)));
  if (bytes == nullptr) return nullptr;
  if (zeb_ReadStream(s, bytes, rest) != rest) {
    zeb_Free(bytes);
    return nullptr;
  }
  if (length) *length = rest;
  return bytes;
}

