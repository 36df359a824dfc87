// Passes over a file range and the INSERT nesting they read through: each INSERT cell is a nested
// cursor (a clone of the one it was read from) that reads the block and carries the cell's level. The
// per-entity rules every entity routine applies (space, layer, colour, linetype) live here too.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cursor.h"
#include "database.h"
#include "display.h"
#include "engine_memory.h"
#include "fonts.h"
#include "polylines.h"
#include "settings.h"
#include "stream.h"
#include "table_fields.h"
#include "value_kinds.h"
#include "viewports.h"

// ---- Header and table values ----

int32_t zebv_HeaderShort(DrawingDatabase* db, int32_t id, int32_t fallback) {
  int32_t value = 0;
  return db && db->header && zeb_Delivered(zeb_AccessHeaderShort(1, db, id, &value)) ? value : fallback;
}

double zebv_HeaderReal(DrawingDatabase* db, int32_t id, double fallback) {
  double value = 0;
  return db && db->header && zeb_Delivered(zeb_AccessHeaderReal(1, db, id, &value)) ? value : fallback;
}

int32_t zebv_TableShort(DrawingDatabase* db, int32_t field, int32_t index, int32_t fallback) {
  int32_t value = 0;
  return db && zeb_Delivered(zeb_AccessTableShort(1, db, field, index, &value)) ? value : fallback;
}

double zebv_TableReal(DrawingDatabase* db, int32_t field, int32_t index, double fallback) {
  double value = 0;
  return db && zeb_Delivered(zeb_AccessTableReal(1, db, field, index, &value)) ? value : fallback;
}

int32_t zebv_TableByte(DrawingDatabase* db, int32_t field, int32_t index) {
  int8_t value = 0;
  return db && zeb_Delivered(zeb_AccessTableByte(1, db, field, index, &value)) ? value : 0;
}

// ---- Cursor states ----

namespace {

int32_t makeCursorObjects(EntityCursor* cursor) {
  cursor->glyphMap = zebv_NewGlyphMap();
  cursor->polylineState = zebv_NewPolylineState(cursor);
  return cursor->glyphMap != nullptr && cursor->polylineState != nullptr ? 1 : 0;
}

void releaseCursorObjects(EntityCursor* cursor) {
  zebv_FreeGlyphMap(cursor->glyphMap);
  cursor->glyphMap = nullptr;
  zebv_ResetPolylineState(cursor);
  zebv_FreePolylineState(cursor);
}

// Constant data: there is nothing to set up before the first cursor and nothing left to run at exit.
constexpr CursorObjects kCursorObjects = {makeCursorObjects, releaseCursorObjects, zebv_CloseXref, zebv_FreeBigFont};

}  // namespace

EntityCursor* zebv_NewCursor() { return zeb_NewCursor(&kCursorObjects); }

MinsertState* zebv_CursorState(EntityCursor* cursor) {
  if (cursor == nullptr) return nullptr;
  if (cursor->minsert == nullptr) {
    auto* s = static_cast<MinsertState*>(zeb_Calloc(sizeof(MinsertState)));
    if (s == nullptr) return nullptr;
    s->savedDxfLine = cursor->database ? cursor->database->dxfLine : 0;
    s->depth = -1;
    s->attributeColor = -1;
    s->attributeLayer = -1;
    cursor->minsert = s;
  }
  return cursor->minsert;
}

EntityCursor* zebv_Innermost(EntityCursor* cursor) {
  while (cursor != nullptr && cursor->child != nullptr) cursor = cursor->child;
  return cursor;
}

int32_t zebv_Depth(EntityCursor* cursor) { return cursor && cursor->minsert ? cursor->minsert->depth : -1; }

const NestingLevel* zebv_InnermostLevel(EntityCursor* cursor) {
  for (; cursor != nullptr; cursor = cursor->parent)
    if (cursor->minsert && cursor->minsert->hasLevel) return &cursor->minsert->level;
  return nullptr;
}

void zebv_NestingTransform(EntityCursor* cursor, double* p) {
  for (; cursor != nullptr; cursor = cursor->parent)
    if (cursor->minsert && cursor->minsert->hasLevel) zebv_ApplyFrame(p, &cursor->minsert->level.t);
}

double zebv_NestingScale(EntityCursor* cursor, double v) {
  for (; cursor != nullptr; cursor = cursor->parent)
    if (cursor->minsert && cursor->minsert->hasLevel && (cursor->minsert->level.t.Flags & kScaleX))
      v *= cursor->minsert->level.t.Scales[0];
  return v;
}

// ---- Per-entity rules ----

int32_t zebv_SpaceTest(DisplayContext* c, EntityCursor*, int32_t space) {
  if (c->PassMode == kModelPass || c->PassMode == kViewportPass) return space == 0;
  if (c->PassMode == kPaperPass) return space != 0;
  return 0;
}

// ---- Table facts ----
//
// The layer and block values every entity asks for, read from the tables once per drawing call
// instead of once per entity. Forgotten at the start of every drawing call, so that tables changed
// between calls are read again; one display draws at a time.

namespace {

struct LayerFacts {
  int16_t color, linetype;
  uint8_t frozen, loaded;
};

struct TableFacts {
  DrawingDatabase* db = nullptr;
  int32_t layerCount = 0, blockCount = 0;
  int32_t layerCapacity = 0, flagCapacity = 0, blockCapacity = 0;
  LayerFacts* layers = nullptr;
  int8_t* blockFlags = nullptr;
  uint8_t* blockLoaded = nullptr;  // 1 flags read, 2 also the range, 3 the range cannot be had
  int32_t* blockRanges = nullptr;  // start and end of each block
  int32_t rangeCapacity = 0;
  uint8_t* boxLoaded = nullptr;     // 1 the block's extents are known
  int32_t boxLoadedCapacity = 0;
  double* blockBoxes = nullptr;     // min and max of each block, relative to its base point
  int32_t boxCapacity = 0;
};

TableFacts g_facts;

template <typename T>
bool ensure(T*& array, int32_t& capacity, int32_t n) {
  if (n <= capacity) return true;
  auto* grown = static_cast<T*>(zeb_Calloc(static_cast<std::size_t>(n) * sizeof(T)));
  if (grown == nullptr) return false;
  zeb_Free(array);
  array = grown;
  capacity = n;
  return true;
}

TableFacts* factsOf(DrawingDatabase* db) {
  if (g_facts.db == db) return &g_facts;
  g_facts.db = nullptr;
  if (db == nullptr) return nullptr;
  const int32_t layers = std::max(zeb_TableCount(db, kLayerTable), 0), blocks = std::max(zeb_TableCount(db, kBlockTable), 0);
  if (!ensure(g_facts.layers, g_facts.layerCapacity, layers) || !ensure(g_facts.blockFlags, g_facts.flagCapacity, blocks) ||
      !ensure(g_facts.blockLoaded, g_facts.blockCapacity, blocks) ||
      !ensure(g_facts.blockRanges, g_facts.rangeCapacity, 2 * blocks) ||
      !ensure(g_facts.boxLoaded, g_facts.boxLoadedCapacity, blocks) ||
      !ensure(g_facts.blockBoxes, g_facts.boxCapacity, 6 * blocks))
    return nullptr;
  if (layers > 0) std::memset(g_facts.layers, 0, static_cast<std::size_t>(layers) * sizeof(LayerFacts));
  if (blocks > 0) std::memset(g_facts.blockLoaded, 0, static_cast<std::size_t>(blocks));
  if (blocks > 0) std::memset(g_facts.boxLoaded, 0, static_cast<std::size_t>(blocks));
  g_facts.layerCount = layers;
  g_facts.blockCount = blocks;
  g_facts.db = db;
  return &g_facts;
}

// The layer's facts, none for an index outside the table.
const LayerFacts* layerFacts(DrawingDatabase* db, int32_t layer) {
  TableFacts* f = factsOf(db);
  if (f == nullptr || layer < 0 || layer >= f->layerCount) return nullptr;
  LayerFacts& l = f->layers[layer];
  if (!l.loaded) {
    int32_t color = zebv_TableShort(db, tf::LayerColor, layer, 7);
    l.color = static_cast<int16_t>(color < 0 ? -color : color);  // a negative colour marks a layer that is off
    l.linetype = static_cast<int16_t>(zebv_TableShort(db, tf::LayerLinetype, layer, 0));
    l.frozen = (zebv_TableByte(db, tf::LayerFlags, layer) & 1) != 0;
    l.loaded = 1;
  }
  return &l;
}

}  // namespace

void zebv_ForgetTableFacts() { g_facts.db = nullptr; }

int32_t zebv_TableEntries(DrawingDatabase* db, int32_t table) {
  TableFacts* f = factsOf(db);
  if (f == nullptr) return zeb_TableCount(db, table);
  return table == kLayerTable ? f->layerCount : table == kBlockTable ? f->blockCount : zeb_TableCount(db, table);
}

int32_t zebv_BlockFlags(DrawingDatabase* db, int32_t block) {
  TableFacts* f = factsOf(db);
  if (f == nullptr || block < 0 || block >= f->blockCount) return zebv_TableByte(db, tf::BlockFlags, block);
  if (!f->blockLoaded[block]) {
    f->blockFlags[block] = static_cast<int8_t>(zebv_TableByte(db, tf::BlockFlags, block));
    f->blockLoaded[block] = 1;
  }
  return f->blockFlags[block];
}

int32_t zebv_BlockRange(DrawingDatabase* db, int32_t block, int32_t* start, int32_t* end) {
  TableFacts* f = factsOf(db);
  if (f == nullptr || block < 0 || block >= f->blockCount) return zeb_GetEntityRange(db, start, end, block);
  zebv_BlockFlags(db, block);
  if (f->blockLoaded[block] == 1)
    f->blockLoaded[block] = zeb_GetEntityRange(db, &f->blockRanges[2 * block], &f->blockRanges[2 * block + 1], block) ? 2 : 3;
  *start = f->blockRanges[2 * block];
  *end = f->blockRanges[2 * block + 1];
  return f->blockLoaded[block] == 2;
}

int32_t zebv_LayerHidden(DrawingDatabase* db, int32_t layer) {
  return db && db->layerShown && layer >= 0 && layer < zebv_TableEntries(db, kLayerTable) && db->layerShown[layer] == 0;
}

int32_t zebv_LayerFrozen(DrawingDatabase* db, int32_t layer) {
  const LayerFacts* l = layerFacts(db, layer);
  return l ? l->frozen : 0;
}

int32_t zebv_LayerColor(DrawingDatabase* db, int32_t layer) {
  const LayerFacts* l = layerFacts(db, layer);
  return l ? l->color : 7;
}

int32_t zebv_LayerLinetype(DrawingDatabase* db, int32_t layer) {
  const LayerFacts* l = layerFacts(db, layer);
  return l ? l->linetype : 0;
}

int32_t zebv_LayerShownAt(EntityCursor* cursor, int32_t layer) {
  const NestingLevel* level = zebv_InnermostLevel(cursor);
  if (layer == cursor->database->layer0 && level) return level->LayerHiddenByte == 0;
  return !zebv_LayerHidden(cursor->database, layer);
}

int32_t zebv_SelectColor(DisplayContext* c, EntityCursor* cursor, int32_t layer, int32_t color) {
  DrawingDatabase* db = cursor->database;
  if (zebv_TableEntries(db, kLayerTable) <= 0) {
    zebv_OutColor(c, static_cast<int16_t>(color > 0 ? color : 7));
    return 1;
  }
  if (!zebv_LayerShownAt(cursor, layer)) return 0;
  const NestingLevel* level = zebv_InnermostLevel(cursor);
  int32_t out;
  if (color > 0) out = color;
  else if (color == 0 && !level) out = 7;
  else if (color < 0 && layer != db->layer0 && layer != db->layerDefpoints) out = zebv_LayerColor(db, layer);
  else if (!level) out = zebv_LayerColor(db, db->layer0);
  else if (color == 0 && level->InsertColor > 0) out = level->InsertColor;
  else out = level->LayerColor;
  zebv_OutColor(c, static_cast<int16_t>(out));
  return 1;
}

int32_t zebv_ResolveLinetype(EntityCursor* cursor, int32_t layer, int32_t t) {
  if (t != kLineTypeByLayer && t != kLineTypeByBlock) return t;
  // The levels from the innermost outwards.
  for (EntityCursor* k = cursor; k != nullptr && t == kLineTypeByBlock; k = k->parent) {
    if (!k->minsert || !k->minsert->hasLevel) continue;
    const NestingLevel& level = k->minsert->level;
    if (level.InsertLinetype == kLineTypeByLayer) return level.LayerLinetype;
    if (level.InsertLinetype != kLineTypeByBlock) return level.InsertLinetype;
  }
  if (t == kLineTypeByBlock) return 0;
  const NestingLevel* level = zebv_InnermostLevel(cursor);
  if (level && layer == cursor->database->layer0) return level->LayerLinetype;
  return zebv_LayerLinetype(cursor->database, layer);
}

int32_t zebv_SetBlockShown(DrawingDatabase* db, int32_t block, int32_t value) {
  if (!db || !db->blockShown || block < 0 || block >= zeb_TableCount(db, kBlockTable)) return 0;
  if (db->blockShown[block] == static_cast<unsigned char>(value)) return 0;
  db->blockShown[block] = static_cast<unsigned char>(value);
  return 1;
}

// ---- INSERT nesting ----

namespace {

void positionAt(EntityCursor* cursor, BinaryStream* stream, int32_t position) {
  cursor->current = stream;
  if (stream) zeb_SeekStream(stream, position);
}

// A nested cursor below `cursor`, reading the range start..end from the block stream.
EntityCursor* nestedCursor(EntityCursor* cursor, int32_t start, int32_t end) {
  EntityCursor* child = zeb_CloneCursor(cursor);
  if (child == nullptr) return nullptr;
  child->minsert = nullptr;
  child->parent = cursor;
  child->child = nullptr;
  child->record = zeb_ScratchRecord();
  child->borrowed = false;
  child->type = 0;
  MinsertState* s = zebv_CursorState(child);
  if (s == nullptr) {
    zeb_FreeCursorLevel(child);
    return nullptr;
  }
  s->depth = zebv_Depth(cursor);
  child->rangeStart = start;
  child->rangeEnd = end;
  positionAt(child, child->blockStream, start);
  cursor->child = child;
  return child;
}

// The level of one INSERT cell, from the cell's insertion point.
void makeLevel(DrawingDatabase* db, const MinsertState* s, const double* point, const NestingLevel* outer,
               NestingLevel* level) {
  TransformRecord& t = level->t;
  zebv_InitTransform(&t);
  std::memcpy(t.Translation, point, sizeof t.Translation);
  std::memcpy(t.Scales, s->insertScales, sizeof t.Scales);
  for (int i = 0; i < 3; ++i) {
    if (t.Scales[i] == 1.0) continue;
    for (int j = 0; j < 3; ++j) t.Rotation[i * 3 + j] *= t.Scales[i];
    t.Flags |= static_cast<uint16_t>(1 << i);
  }
  if (s->insertRotation != 0) {
    t.Flags |= kRotation;
    zebv_RotateMatrixZ(t.Rotation, s->insertRotation);
    zebv_Rotate2D(t.Translation, -s->insertRotation);
  }
  for (int i = 0; i < 3; ++i)
    if (t.Scales[i] != 0) t.Translation[i] /= t.Scales[i];
  if (s->insertHasNormal) {
    double m[9];
    zebv_ArbitraryAxis(m, s->insertNormal);
    zebv_MultiplyMatrix3(m, t.Rotation, t.Rotation);
    t.Flags |= kRotation;
  }
  if (t.Translation[0] != 0 || t.Translation[1] != 0 || t.Translation[2] != 0) t.Flags |= kTranslation;
  if (outer) {
    level->InsertColor = outer->InsertColor;
    level->InsertLayer = outer->InsertLayer;
    level->LayerHiddenByte = outer->LayerHiddenByte;
    level->LayerFrozenByte = outer->LayerFrozenByte;
    level->LayerColor = outer->LayerColor;
    level->LayerLinetype = outer->LayerLinetype;
    level->InsertLinetype = outer->InsertLinetype;
  }
  level->InsertColor = s->insertColor >= 1 ? s->insertColor : outer ? outer->InsertColor : int16_t{-1};
  if (!(s->insertLayer == db->layer0 && outer)) {
    level->InsertLayer = s->insertLayer;
    level->LayerHiddenByte = static_cast<uint8_t>(zebv_LayerHidden(db, s->insertLayer));
    level->LayerFrozenByte = static_cast<uint8_t>(zebv_LayerFrozen(db, s->insertLayer));
    level->LayerColor = static_cast<int16_t>(zebv_LayerColor(db, s->insertLayer));
    level->LayerLinetype = static_cast<int16_t>(zebv_LayerLinetype(db, s->insertLayer));
    level->InsertLinetype = s->insertLinetype;
  }
}

// Ends the expansion from `cursor`: its block stream goes back to where it was.
void finishExpansion(EntityCursor* cursor, MinsertState* s) {
  if (cursor->blockStream) zeb_SeekStream(cursor->blockStream, s->savedPosition);
  if (cursor->database) cursor->database->dxfLine = s->savedDxfLine;
  s->pendingCells = false;
}

// ---- Cells drawn as the outlines of their extents ----

constexpr int32_t kBoxScanRecords = 100000;

void widen(double* box, bool* any, const Vec3& v) {
  const double p[3] = {v.x, v.y, v.z};
  if (!zebv_UsablePoint(p)) return;
  for (int i = 0; i < 3; ++i) {
    if (!*any || p[i] < box[i]) box[i] = p[i];
    if (!*any || p[i] > box[3 + i]) box[3 + i] = p[i];
  }
  *any = true;
}

// The places a record covers, roughly: its defining points, and a curve's square around its centre.
void widenByRecord(double* box, bool* any, int type, const EntityBody& b) {
  auto around = [&](const Vec3& c, double radius) {
    if (!zebv_Usable(radius)) return;
    radius = std::fabs(radius);
    widen(box, any, {c.x - radius, c.y - radius, c.z});
    widen(box, any, {c.x + radius, c.y + radius, c.z});
  };
  switch (type) {
    case kEntityLine: case kEntity3dLine: widen(box, any, b.Line.First), widen(box, any, b.Line.Second); break;
    case kEntityPoint: widen(box, any, b.Point.Point); break;
    case kEntityCircle: around(b.Circle.Center, b.Circle.Radius); break;
    case kEntityArc: around(b.Arc.Center, b.Arc.Radius); break;
    case kEntityTrace: case kEntitySolid:
      for (const Vec3& v : {b.Trace.Point1, b.Trace.Point2, b.Trace.Point3, b.Trace.Point4}) widen(box, any, v);
      break;
    case kEntity3dFace:
      for (const Vec3& v : {b.Face3d.Point1, b.Face3d.Point2, b.Face3d.Point3, b.Face3d.Point4}) widen(box, any, v);
      break;
    case kEntityInsert: widen(box, any, b.Insert.Point); break;
    case kEntityText: widen(box, any, b.Text.Start); break;
    case kEntityAttdef: case kEntityAttrib: widen(box, any, b.Attdef.Start); break;
    case kEntityShape: widen(box, any, b.Shape.InsertPoint); break;
    case kEntityVertex: widen(box, any, b.Vertex.Point); break;
    default: break;
  }
}

// The extents of the expanded block's own records (nested references by their insertion points),
// relative to its base point: min x, y, z then max. False when nothing in it has a place. Read once
// per drawing call, without moving the cursor's reader.
bool blockBox(EntityCursor* cursor, const MinsertState* s, double* box) {
  DrawingDatabase* db = cursor->database;
  TableFacts* f = factsOf(db);
  const int32_t block = s->insertBlock;
  const bool cached = f != nullptr && block >= 0 && block < f->blockCount;
  if (cached && f->boxLoaded[block]) {
    std::memcpy(box, f->blockBoxes + 6 * block, 6 * sizeof(double));
    return f->boxLoaded[block] == 1;
  }
  bool any = false;
  double base[3] = {0, 0, 0};
  BinaryStream* stream = cursor->blockStream;
  const int32_t at = stream ? zeb_TellStream(stream) : 0, line = db->dxfLine;
  if (EntityCursor* child = nestedCursor(cursor, s->blockStart, s->blockEnd)) {
    for (int32_t i = 0; i < kBoxScanRecords; ++i) {
      const int32_t result = zeb_ReadNextEntity(child);
      if (result <= kStepEnd || result == kStepLast) break;
      if (child->type == kEntityBlock) {
        const Vec3& b = child->record->body.Block.BasePoint;
        const double p[3] = {b.x, b.y, b.z};
        if (zebv_UsablePoint(p)) std::memcpy(base, p, sizeof base);
      } else if (result > kStepSkipped) {
        widenByRecord(box, &any, child->type, child->record->body);
      }
    }
    child->parent = nullptr;
    cursor->child = nullptr;
    zeb_FreeCursorLevel(child);
  }
  if (stream) zeb_SeekStream(stream, at);
  db->dxfLine = line;
  if (!any) std::memset(box, 0, 6 * sizeof(double));
  for (int i = 0; i < 6; ++i) box[i] -= base[i % 3];
  if (cached) {
    std::memcpy(f->blockBoxes + 6 * block, box, 6 * sizeof(double));
    f->boxLoaded[block] = any ? 1 : 2;
  }
  return any;
}

// A point of the INSERT's own frame (scaled, before its rotation) in drawing coordinates.
void fromInsertFrame(EntityCursor* cursor, const MinsertState* s, double* p) {
  zebv_Rotate2D(p, s->insertRotation);
  for (int i = 0; i < 3; ++i) p[i] += s->insertPoint[i];
  if (s->insertHasNormal) zebv_EntityToWorld(p, s->insertNormal);
  zebv_NestingTransform(cursor, p);
}

// Cells c0..c1-1 of rows r0..r1-1 as outlines of their extents: cells closer than a pixel share one
// outline, and an array gets at most kMaxCellBoxes of them.
void drawCellBoxes(DisplayContext* c, EntityCursor* cursor, const MinsertState* s, int64_t c0, int64_t c1,
                   int64_t r0, int64_t r1) {
  if (c1 <= c0 || r1 <= r0) return;
  double box[6];
  blockBox(cursor, s, box);  // a block with nothing in it: its cells as points
  double lo[2], hi[2];
  for (int i = 0; i < 2; ++i) {
    const double a = box[i] * s->insertScales[i], b = box[3 + i] * s->insertScales[i];
    lo[i] = std::min(a, b);
    hi[i] = std::max(a, b);
  }
  const double z = box[2] * s->insertScales[2];
  const double pixel = c->TransformOn ? zebv_UnitsPerPixel(c) : 0;
  const double scale = std::fabs(zebv_NestingScale(cursor, 1.0));
  auto span = [&](double space, int64_t n) -> int64_t {
    const double seen = std::fabs(space) * scale;
    if (!(pixel > 0 && seen < pixel)) return 1;
    return seen > 0 ? static_cast<int64_t>(std::min(static_cast<double>(n), std::ceil(pixel / seen))) : n;
  };
  const int64_t nc = c1 - c0, nr = r1 - r0;
  int64_t gc = span(s->columnSpace, nc), gr = span(s->rowSpace, nr);
  auto groups = [](int64_t n, int64_t g) { return (n + g - 1) / g; };
  while (groups(nc, gc) * groups(nr, gr) > kMaxCellBoxes) {
    if (groups(nc, gc) >= groups(nr, gr)) gc = std::min(nc, gc * 2);
    else gr = std::min(nr, gr * 2);
  }
  for (int64_t row = r0; row < r1; row += gr)
    for (int64_t col = c0; col < c1; col += gc) {
      const double x0 = static_cast<double>(col) * s->columnSpace;
      const double x1 = static_cast<double>(std::min(col + gc, c1) - 1) * s->columnSpace;
      const double y0 = static_cast<double>(row) * s->rowSpace;
      const double y1 = static_cast<double>(std::min(row + gr, r1) - 1) * s->rowSpace;
      const double xmin = std::min(x0, x1) + lo[0], xmax = std::max(x0, x1) + hi[0];
      const double ymin = std::min(y0, y1) + lo[1], ymax = std::max(y0, y1) + hi[1];
      double p[4][3] = {{xmin, ymin, z}, {xmax, ymin, z}, {xmax, ymax, z}, {xmin, ymax, z}};
      for (auto& corner : p) fromInsertFrame(cursor, s, corner);
      for (int i = 0; i < 4; ++i) zebv_EmitLine(c, p[i], p[(i + 1) % 4]);
    }
}

// Whether the cells of an array lie closer together than a pixel.
bool cellsBelowPixel(DisplayContext* c, EntityCursor* cursor, const MinsertState* s) {
  const double pixel = c->TransformOn ? zebv_UnitsPerPixel(c) : 0;
  const double scale = std::fabs(zebv_NestingScale(cursor, 1.0));
  auto below = [&](double space, int32_t n) { return n == 1 || std::fabs(space) * scale < pixel; };
  return pixel > 0 && below(s->columnSpace, s->columns) && below(s->rowSpace, s->rows);
}

// 1 a cell was entered, 2 every cell is done, 0 failure or nothing being expanded.
int32_t nextMinsertCell(DisplayContext* c, EntityCursor* cursor) {
  MinsertState* s = cursor->minsert;
  if (s == nullptr || !s->pendingCells) return 0;
  s->cursorInsertLayer = s->insertLayer;
  if (s->column >= s->columns) {
    s->column = 0;
    s->row += 1;
  }
  if (s->columns < 1 || s->row >= s->rows) {
    finishExpansion(cursor, s);
    return 2;
  }
  // A block that inserts itself, directly or through others, ends here.
  if (s->depth + 1 >= kMaxNesting) {
    finishExpansion(cursor, s);
    return 0;
  }
  // Past the budget the cells not yet drawn are drawn as their extents: the rest of this row, then
  // the rows after it.
  if (s->boxed || c->CellBudget <= 0) {
    s->boxed = true;
    drawCellBoxes(c, cursor, s, s->column, s->columns, s->row, s->row + 1);
    drawCellBoxes(c, cursor, s, 0, s->columns, int64_t{s->row} + 1, s->rows);
    finishExpansion(cursor, s);
    return 2;
  }
  c->CellBudget -= 1;
  double offset[3] = {s->column * s->columnSpace, s->row * s->rowSpace, 0};
  zebv_Rotate2D(offset, s->insertRotation);
  double point[3] = {s->insertPoint[0] + offset[0], s->insertPoint[1] + offset[1], s->insertPoint[2]};
  const NestingLevel* outer = zebv_InnermostLevel(cursor);
  EntityCursor* child = nestedCursor(cursor, s->blockStart, s->blockEnd);
  if (child == nullptr) {
    finishExpansion(cursor, s);
    return 0;
  }
  MinsertState* cs = child->minsert;
  cs->depth = s->depth + 1;
  cs->hasLevel = true;
  makeLevel(cursor->database, s, point, outer, &cs->level);
  cs->blockFlags = s->expandFlags;
  s->column += 1;
  return 1;
}

}  // namespace

int32_t zebv_EnterInsert(DisplayContext* c, EntityCursor* cursor, const EntityRecord* r) {
  MinsertState* s = zebv_CursorState(cursor);
  if (s == nullptr) return 0;
  DrawingDatabase* db = cursor->database;
  const InsertBody& insert = r->body.Insert;
  int32_t start = 0, end = 0;
  int32_t savedLine = db->dxfLine;
  if (insert.BlockNumber == kNoBlock || !zebv_BlockRange(db, insert.BlockNumber, &start, &end)) return 0;
  s->savedPassMode = c->PassMode;
  if (c->PassMode == kPaperPass) c->PassMode = kModelPass;  // the block's entities pass the space test
  s->pendingCells = true;
  std::memcpy(s->insertPoint, &insert.Point, sizeof s->insertPoint);
  s->insertScales[0] = insert.ScaleX, s->insertScales[1] = insert.ScaleY, s->insertScales[2] = insert.ScaleZ;
  s->insertRotation = insert.Rotation;
  std::memcpy(s->insertNormal, &insert.Normal, sizeof s->insertNormal);
  s->insertHasNormal = (r->OptionalBits & 0x0100) != 0 && insert.Normal.z != 1.0;
  s->insertColor = static_cast<int16_t>(r->Color);
  s->insertLayer = r->Layer;
  s->insertLinetype = r->LineType;
  s->insertBlock = insert.BlockNumber;
  s->columns = insert.Columns;
  s->rows = insert.Rows;
  s->columnSpace = insert.ColumnSpace;
  s->rowSpace = insert.RowSpace;
  s->column = s->row = 0;
  s->expandFlags = static_cast<int8_t>(zebv_BlockFlags(db, insert.BlockNumber));
  s->savedPosition = cursor->blockStream ? zeb_TellStream(cursor->blockStream) : 0;
  s->savedDxfLine = savedLine;
  s->blockStart = start;
  s->blockEnd = end;
  const int64_t cells = s->columns >= 1 && s->rows >= 1 ? int64_t{s->columns} * s->rows : 0;
  s->boxed = cells > c->CellBudget || (cells > 1 && cellsBelowPixel(c, cursor, s));
  return 1;
}

int32_t zebv_NextInsertCell(DisplayContext* c, EntityCursor* cursor) {
  if (cursor->minsert) zebv_LayerBracketBegin(c, cursor, cursor->minsert->insertLayer);
  int32_t result = nextMinsertCell(c, cursor);
  // A cell that could not be entered closes its bracket too.
  if (result != 1 && cursor->minsert) zebv_LayerBracketEnd(c, cursor, cursor->minsert->cursorInsertLayer);
  if (result == 2 || result == 0) c->PassMode = cursor->minsert ? cursor->minsert->savedPassMode : c->PassMode;
  return result;
}

EntityCursor* zebv_EnterBlock(EntityCursor* cursor, int32_t block) {
  int32_t start = 0, end = 0;
  if (!zeb_GetEntityRange(cursor->database, &start, &end, block)) return nullptr;
  EntityCursor* child = nestedCursor(cursor, start, end);
  if (child == nullptr) return nullptr;
  child->minsert->cursorInsertLayer = static_cast<int16_t>(cursor->database->layer0);
  child->minsert->blockFlags = static_cast<int8_t>(zebv_TableByte(cursor->database, tf::BlockFlags, block));
  // The parent has nothing left once the block is done.
  if (cursor->current) zeb_SeekStream(cursor->current, cursor->rangeEnd);
  return child;
}

namespace {

// Frees the innermost cursor `k`; its level's colour and layer go to the parent for the attributes
// that follow the INSERT. Answers the parent, none at the top.
EntityCursor* endNestedCursor(EntityCursor* k, bool* hadLevel) {
  EntityCursor* parent = k->parent;
  *hadLevel = false;
  if (parent == nullptr) return nullptr;
  if (k->minsert && k->minsert->hasLevel) {
    *hadLevel = true;
    if (MinsertState* ps = zebv_CursorState(parent)) {
      ps->attributeColor = k->minsert->level.InsertColor;
      ps->attributeLayer = k->minsert->level.InsertLayer;
    }
  }
  k->parent = nullptr;
  zeb_FreeCursorLevel(k);
  parent->child = nullptr;
  return parent;
}

}  // namespace

namespace {

// A cursor that read an external reference's block leaves the viewport set's count of them.
void leaveExternal(DisplayContext* c, EntityCursor* k) {
  if (k->minsert && (k->minsert->blockFlags & 4) && !(c->ExternalFlags & 1))
    zebv_LowerXrefNesting(static_cast<ViewportSet*>(c->Viewports));
}

}  // namespace

EntityCursor* zebv_EndPassLevel(DisplayContext* c, EntityCursor* k) {
  leaveExternal(c, k);
  bool hadLevel = false;
  EntityCursor* r = endNestedCursor(k, &hadLevel);
  if (r == nullptr) return nullptr;
  if (hadLevel && r->minsert && r->minsert->pendingCells)
    zebv_LayerBracketEnd(c, zebv_Innermost(r), r->minsert->cursorInsertLayer);
  if (hadLevel) {
    if (r->minsert && r->minsert->pendingCells) zebv_NextInsertCell(c, r);
    else if (r->minsert) c->PassMode = r->minsert->savedPassMode;
  }
  return r;
}

EntityCursor* zebv_EndNestedLevel(DisplayContext* c, EntityCursor* k) {
  leaveExternal(c, k);
  bool hadLevel = false;
  EntityCursor* r = endNestedCursor(k, &hadLevel);
  if (r != nullptr && hadLevel && r->minsert) {
    if (r->minsert->pendingCells) {
      zebv_LayerBracketEnd(c, zebv_Innermost(r), r->minsert->cursorInsertLayer);
      finishExpansion(r, r->minsert);
    }
    c->PassMode = r->minsert->savedPassMode;
  }
  return r;
}

// ---- Passes ----

namespace {

// One record through the innermost cursor: 0 when the range is over.
int32_t step(DisplayContext* c, EntityCursor* top) {
  EntityCursor* k = zebv_Innermost(top);
  int32_t result = zeb_ReadNextEntity(k);
  if (result <= 0) return 0;
  if (result > kStepSkipped) zebv_DrawEntity(c, k);
  if (result == kStepLast) zebv_EndPassLevel(c, zebv_Innermost(k));
  return 1;
}

}  // namespace

int32_t zebv_DisplayPass(DisplayContext* c, DrawingDatabase* db, int32_t start, int32_t end, int32_t block) {
  zebv_ForgetTableFacts();
  zebv_StartBudget(c);
  EntityCursor* cursor = zebv_NewCursor();
  if (cursor == nullptr) return -1;
  if (!zeb_StartCursor(cursor, db, start, end)) {
    zeb_FreeCursor(cursor);
    return -1;
  }
  // A progress interval below 1 reports once per pass instead of dividing by it.
  const int32_t interval = c->ProgressInterval >= 1 ? c->ProgressInterval : 1;
  const int32_t stepSize = static_cast<int32_t>(static_cast<double>(end - start) / interval);
  int32_t next = start, n = 0;
  if (block >= 0) {
    if (block >= zeb_TableCount(db, kBlockTable) || !zebv_EnterBlock(cursor, block)) {
      zeb_FreeCursor(cursor);
      return 1;
    }
  }
  if (c->EventCheck(c) != 0) {
    while (c->Abort == 0) {
      // At most one report per record, however far the record moved the reader.
      if (cursor->entityStream && zeb_TellStream(cursor->entityStream) > next) {
        c->Progress(c, n);
        n += 1;
        next += stepSize;
      }
      if (!step(c, cursor)) break;
      if (c->EventCheck(c) == 0) break;
    }
  }
  // A polyline cut off by the end of the file draws what it has.
  if (c->Abort == 0) zebv_FinishPolyline(c, cursor);
  zeb_FreeCursor(cursor);
  return c->Abort == 0 ? 0 : -1;
}

int32_t zebv_DisplaySome(DisplayContext* c, EntityCursor* cursor, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (!step(c, cursor)) {
      zebv_FinishPolyline(c, cursor);  // the drawing ended inside a polyline
      return 0;
    }
  zeb_ReleaseCursorRecord(zebv_Innermost(cursor));
  return 1;
}
