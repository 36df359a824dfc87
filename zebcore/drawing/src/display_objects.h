// Placeholders for the display objects every entity cursor owns. The display fills them in (the
// glyph map of its text strokes, the polyline state of its polyline and mesh drawing, the state of a
// multiple insert being stepped); until then they are made and freed with the cursor and hold nothing.
#pragma once

#include <cstdint>

struct EntityCursor;

struct GlyphMap {
  uint32_t signature;  // kGlyphMapSignature while the map is alive
  const void* mainTable;
  const void* extensionTable;
};
inline constexpr uint32_t kGlyphMapSignature = 17311;

struct PolylineState {
  int32_t kind;
};

struct MinsertState {
  int32_t savedDxfLine;  // the drawing's DXF line counter, restored when the state goes
};

GlyphMap* zebv_NewGlyphMap();
int32_t zebv_FreeGlyphMap(GlyphMap* map);

PolylineState* zebv_NewPolylineState(EntityCursor* cursor);
void zebv_ResetPolylineState(EntityCursor* cursor);
void zebv_FreePolylineState(EntityCursor* cursor);
