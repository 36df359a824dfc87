// The display objects an entity cursor the display reads through owns: the glyph map of its text
// strokes, the polyline state of its polyline and mesh drawing, the big font of the text being drawn
// and the state of a multiple insert being stepped. The drawing only keeps the slots; the display
// makes and frees what is in them through the CursorObjects it hands each cursor it makes.
#pragma once

#include <cstdint>

struct BinaryStream;
struct DrawingDatabase;
struct EntityCursor;
struct GlyphSlot;

// Points at one of the glyph table pairs of the display's fonts: the built-in font, the text font or
// the shape file; it owns nothing it points at.
struct GlyphMap {
  uint32_t signature;  // kGlyphMapSignature while the map is alive
  const GlyphSlot* mainTable;       // 256 slots
  const GlyphSlot* extensionTable;  // 3 slots for codes 256..258, or null
};
inline constexpr uint32_t kGlyphMapSignature = 17311;

struct PolylineState;  // the display's polyline and mesh state

// A transformation with presence flags (1, 2, 4 scales, 16 rotation, 32 translation).
struct TransformRecord {
  double Translation[3];
  double Scales[3];
  double Rotation[9];  // row by row, applied to a column point
  uint16_t Flags;
};

// One INSERT nesting level: its transformation and what it hands down to the block's entities.
struct NestingLevel {
  TransformRecord t;
  int16_t InsertColor, InsertLayer;
  uint8_t LayerHiddenByte, LayerFrozenByte;
  int16_t LayerColor, LayerLinetype, InsertLinetype;
};

// The display's state of a cursor it reads through: the INSERT level the cursor was opened with, the
// INSERT being expanded from it cell by cell, what the attributes after an INSERT inherit, and the
// external drawing the cursor reads instead of its block. The external drawing is the one thing it
// owns: the cursor's closeXref closes it, also when the cursor level is freed.
struct MinsertState {
  int32_t savedDxfLine;  // the drawing's DXF line counter, restored when the state goes
  int32_t depth;         // index of this cursor's innermost level, -1 none
  bool hasLevel;         // this cursor was opened with an INSERT level of its own
  NestingLevel level;
  bool pendingCells;     // an INSERT is being expanded from this cursor
  double insertPoint[3], insertScales[3], insertRotation, insertNormal[3];
  bool insertHasNormal;
  int16_t insertColor, insertLayer, insertLinetype, insertBlock;
  int32_t columns, rows, column, row;
  double columnSpace, rowSpace;
  bool boxed;            // the cells are drawn as the outlines of their extents, not expanded
  int32_t savedPosition, blockStart, blockEnd;
  int8_t expandFlags;    // BLOCK flags of the block being expanded
  int8_t blockFlags;     // BLOCK flags of the block this cursor reads
  int16_t cursorInsertLayer;
  int32_t savedPassMode;
  int16_t attributeColor, attributeLayer;
  DrawingDatabase* xrefDrawing;  // the external drawing read through this cursor, owned, or none
  DrawingDatabase* xrefHost;     // the drawing the cursor read before
  BinaryStream* hostStreams[4];  // its entity, block, aux and current streams, shared with the parent
};

// The display's functions that make and free its objects in a cursor. A cursor made with none (the
// iterators', the writers', one made for plain reading) owns no display objects; its nested levels
// share the table of the cursor they were cloned from. The table outlives every cursor made with it.
struct CursorObjects {
  // Makes the glyph map and the polyline state; 0 when memory ran out (what was made stays in the
  // cursor, for release).
  int32_t (*make)(EntityCursor* cursor);
  void (*release)(EntityCursor* cursor);
  // Closes the external drawing a cursor level reads, giving the level back its host's streams.
  void (*closeXref)(EntityCursor* cursor);
  // Frees the big font a cursor level holds for the text being drawn.
  void (*freeBigFont)(EntityCursor* cursor);
};
