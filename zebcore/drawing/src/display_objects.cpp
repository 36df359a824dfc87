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

PolylineState* zebv_NewPolylineState(EntityCursor*) {
  return static_cast<PolylineState*>(zeb_Calloc(sizeof(PolylineState)));
}

void zebv_ResetPolylineState(EntityCursor* cursor) {
  if (cursor != nullptr && cursor->polylineState != nullptr) cursor->polylineState->kind = 0;
}

void zebv_FreePolylineState(EntityCursor* cursor) {
  if (cursor == nullptr) return;
  zeb_Free(cursor->polylineState);
  cursor->polylineState = nullptr;
}
