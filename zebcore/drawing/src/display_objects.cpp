/*
 * Makes and frees glyph maps, marking each with a signature while it lives, so freeing null or an
 * unmarked map answers 0.
 */
#include "display_objects.h"

#include "cursor.h"
#include "memory.h"

GlyphMap* zebv_NewGlyphMap() {
  auto* map = static_cast<GlyphMap*>(zeb_Calloc(sizeof(GlyphMap)));
  if (map != nullptr) map->signature = kGlyphMapSignature;
  return map;
}

int32_t zebv_FreeGlyphMap(GlyphMap* map) {
  if (map == nullptr || map->signature != kGlyphMapSignature) return 0;
  map->signature = 0;
  zeb_Free(map);
  return 1;
}
