// External references: a BLOCK flagged as an external reference stands for another DWG drawing. The
// drawing is found, opened into the nested cursor that reads the block, and its LAYER and LTYPE
// tables are merged with the host's: the host holds the external layers as "NAME|LAYER", and
// $VISRETAIN decides whose settings win. The merge changes the host's tables in memory.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "cursor.h"
#include "database.h"
#include "display.h"
#include "dwg_reader.h"
#include "engine_memory.h"
#include "entity_record.h"
#include "filename.h"
#include "fonts.h"
#include "stream.h"
#include "table_fields.h"
#include "value_kinds.h"
#include "viewports.h"

namespace {

constexpr int32_t kLinetypeFields[] = {
    tf::LtypeFlags,  tf::LtypeDescription, tf::LtypeAlignment, tf::LtypeDashCount, tf::LtypePatternLength,
    tf::LtypeDash1,  tf::LtypeDash2,       tf::LtypeDash3,     tf::LtypeDash4,     tf::LtypeDash5,
    tf::LtypeDash6,  tf::LtypeDash7,       tf::LtypeDash8,     tf::LtypeDash9,     tf::LtypeDash10,
    tf::LtypeDash11, tf::LtypeDash12};
// External drawings open one inside another at most this deep: a drawing that references itself,
// directly or through others, stops there.
constexpr int32_t kMostExternalDepth = 8;
constexpr int32_t kNameSize = 80;

int32_t findEntry(DrawingDatabase* db, int32_t table, const char* name) {
  const TableKindDef* kind = zeb_TableKind(table);
  return zeb_FindTableName(db, name, kind->countId, kind->nameField);
}

void nameOf(DrawingDatabase* db, int32_t table, int32_t index, char* name) {
  name[0] = '\0';
  zeb_AccessTableString(1, db, zeb_TableKind(table)->nameField, index, name, kNameSize);
}

// The name of a layer's linetype, empty when it has none.
void linetypeNameOf(DrawingDatabase* db, int32_t layer, char* name) {
  name[0] = '\0';
  const int32_t linetype = zebv_TableShort(db, tf::LayerLinetype, layer, -1);
  if (linetype >= 0) nameOf(db, kLtypeTable, linetype, name);
}

bool equalNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The rest of `name` after `prefix` (case ignored), or null.
const char* afterPrefix(const char* name, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return strncasecmp(name, prefix, n) == 0 ? name + n : nullptr;
}

void join(char* out, const char* prefix, const char* name) {
  std::snprintf(out, kNameSize, "%s%s", prefix, name);
}

// An entry of the target that is absent (*index below 0) is made under `key`.
bool ensureEntry(DrawingDatabase* target, int32_t table, const char* key, int32_t* index) {
  if (*index >= 0) return true;
  const int32_t count = zeb_TableCount(target, table);
  if (count < 0 || zeb_AppendTableRecords(target, table, 1) != 0) return false;
  char name[kNameSize];
  std::snprintf(name, sizeof name, "%s", key);
  zeb_AccessTableString(2, target, zeb_TableKind(table)->nameField, count, name, sizeof name);
  *index = count;
  return true;
}

// One table field copied in the form its kind keeps.
void copyField(DrawingDatabase* source, int32_t si, DrawingDatabase* target, int32_t ti, int32_t field) {
  const TableFieldDef* row = zeb_TableFieldDef(field);
  if (row == nullptr) return;
  switch (row->kind) {
    case ValueKind::Byte: {
      int8_t v = 0;
      if (zeb_Delivered(zeb_AccessTableByte(1, source, field, si, &v))) zeb_AccessTableByte(2, target, field, ti, &v);
      break;
    }
    case ValueKind::Short: {
      int32_t v = 0;
      if (zeb_Delivered(zeb_AccessTableShort(1, source, field, si, &v))) zeb_AccessTableShort(2, target, field, ti, &v);
      break;
    }
    case ValueKind::Real: {
      double v = 0;
      if (zeb_Delivered(zeb_AccessTableReal(1, source, field, si, &v))) zeb_AccessTableReal(2, target, field, ti, &v);
      break;
    }
    default: {
      char text[260];
      if (zeb_Delivered(zeb_AccessTableString(1, source, field, si, text, sizeof text)))
        zeb_AccessTableString(2, target, field, ti, text, sizeof text);
      break;
    }
  }
}

}  // namespace

int32_t zebv_CopyLayerEntry(DrawingDatabase* source, int32_t si, DrawingDatabase* target, int32_t* ti,
                            const char* key, int32_t linetype) {
  if (!ensureEntry(target, kLayerTable, key, ti)) return 0;
  copyField(source, si, target, *ti, tf::LayerFlags);
  copyField(source, si, target, *ti, tf::LayerColor);
  zeb_SetLayerShown(target, *ti, !zebv_LayerHidden(source, si));
  if (linetype >= 0) zeb_AccessTableShort(2, target, tf::LayerLinetype, *ti, &linetype);
  return 1;
}

int32_t zebv_CopyLinetypeEntry(DrawingDatabase* source, int32_t si, DrawingDatabase* target, int32_t* ti,
                               const char* key) {
  if (!ensureEntry(target, kLtypeTable, key, ti)) return 0;
  for (int32_t field : kLinetypeFields) copyField(source, si, target, *ti, field);
  return 1;
}

namespace {

// The external drawing's linetype `wanted`, copied from the host's `hostName` when it has none; -1
// for no name.
int32_t externalLinetype(DrawingDatabase* host, DrawingDatabase* external, const char* hostName, const char* wanted) {
  if (wanted[0] == '\0') return -1;
  int32_t el = findEntry(external, kLtypeTable, wanted);
  if (el < 0) {
    const int32_t hl = findEntry(host, kLtypeTable, hostName);
    if (hl >= 0) zebv_CopyLinetypeEntry(host, hl, external, &el, wanted);
  }
  return el;
}

}  // namespace

void zebv_ShareHostLayer(DrawingDatabase* host, DrawingDatabase* external, const char* layer) {
  const int32_t hi = findEntry(host, kLayerTable, layer);
  if (hi < 0) return;
  char linetype[kNameSize];
  linetypeNameOf(host, hi, linetype);
  int32_t ei = findEntry(external, kLayerTable, layer);
  zebv_CopyLayerEntry(host, hi, external, &ei, layer, externalLinetype(host, external, linetype, linetype));
}

void zebv_ShareStandardEntries(DrawingDatabase* host, DrawingDatabase* external) {
  zebv_ShareHostLayer(host, external, "0");
  zebv_ShareHostLayer(host, external, "DEFPOINTS");
  const int32_t hl = findEntry(host, kLtypeTable, "CONTINUOUS");
  if (hl >= 0) {
    int32_t el = findEntry(external, kLtypeTable, "CONTINUOUS");
    zebv_CopyLinetypeEntry(host, hl, external, &el, "CONTINUOUS");
  }
}

namespace {

bool standardLayer(DrawingDatabase* db, int32_t index) { return index == db->layer0 || index == db->layerDefpoints; }

// The host's index of an external layer's linetype under the prefixed name; -1 for CONTINUOUS or
// none. An existing host entry is updated unless `keep`.
int32_t hostLinetype(DrawingDatabase* host, DrawingDatabase* external, int32_t layer, const char* prefix, bool keep) {
  char linetype[kNameSize], key[kNameSize];
  linetypeNameOf(external, layer, linetype);
  if (linetype[0] == '\0' || equalNoCase(linetype, "CONTINUOUS")) return -1;
  const int32_t el = findEntry(external, kLtypeTable, linetype);
  join(key, prefix, linetype);
  int32_t hl = findEntry(host, kLtypeTable, key);
  if (el >= 0 && !(keep && hl >= 0)) zebv_CopyLinetypeEntry(external, el, host, &hl, key);
  return hl;
}

}  // namespace

namespace {

// Each external layer but "0" and "DEFPOINTS" into the host under its prefixed name: updated with
// the external settings, or (`retain`) only made when the host has none of its own.
void mergeExternalLayers(DrawingDatabase* host, DrawingDatabase* external, const char* prefix, bool retain) {
  const int32_t count = zeb_TableCount(external, kLayerTable);
  char name[kNameSize], key[kNameSize];
  for (int32_t i = 0; i < count; ++i) {
    if (standardLayer(external, i)) continue;
    nameOf(external, kLayerTable, i, name);
    join(key, prefix, name);
    int32_t hi = findEntry(host, kLayerTable, key);
    if (retain && hi >= 0) continue;
    const int32_t linetype = hostLinetype(host, external, i, prefix, retain);
    zebv_CopyLayerEntry(external, i, host, &hi, key, linetype);
  }
}

}  // namespace

void zebv_ImportXrefLayers(DrawingDatabase* host, DrawingDatabase* external, const char* prefix) {
  mergeExternalLayers(host, external, prefix, false);
}

void zebv_RetainXrefLayers(DrawingDatabase* host, DrawingDatabase* external, const char* prefix) {
  mergeExternalLayers(host, external, prefix, true);
  char name[kNameSize];
  // The host's settings of its prefixed layers go into the external drawing.
  const int32_t hosts = zeb_TableCount(host, kLayerTable);
  for (int32_t h = 0; h < hosts; ++h) {
    nameOf(host, kLayerTable, h, name);
    const char* rest = afterPrefix(name, prefix);
    if (rest == nullptr) continue;
    int32_t ei = findEntry(external, kLayerTable, rest);
    char linetype[kNameSize];
    linetypeNameOf(host, h, linetype);
    const char* plain = afterPrefix(linetype, prefix);
    const int32_t el = externalLinetype(host, external, linetype, plain ? plain : linetype);
    zebv_CopyLayerEntry(host, h, external, &ei, rest, el);
  }
}

int32_t zebv_MergeXrefTables(DrawingDatabase* host, DrawingDatabase* external, const char* name) {
  int32_t retain = 0;
  if (!zeb_Delivered(zeb_AccessHeaderShort(1, host, hv::Visretain, &retain))) return 1;
  if (name == nullptr || name[0] == '\0') return 0;
  char prefix[kNameSize];
  std::snprintf(prefix, sizeof prefix, "%s|", name);
  zebv_ShareStandardEntries(host, external);
  if (retain != 0) {
    zebv_RetainXrefLayers(host, external, prefix);
  } else {
    zebv_ImportXrefLayers(host, external, prefix);
    int32_t one = 1;
    zeb_AccessHeaderShort(2, host, hv::Visretain, &one);
  }
  zebv_ForgetTableFacts();
  return 1;
}

// ---- Opening ----

namespace {

// External drawings the cursor already reads through, itself included.
int32_t externalDepth(EntityCursor* k) {
  int32_t n = 0;
  for (; k != nullptr; k = k->parent) n += k->minsert && k->minsert->xrefDrawing ? 1 : 0;
  return n;
}

// Only a regular file is opened: a pipe or a device would hang the reader.
bool regularFile(const FileName* name) {
  const DWORD attributes = GetFileAttributesA(name->path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

}  // namespace

int32_t zebv_OpenXref(EntityCursor* n, DrawingDatabase* external) {
  MinsertState* s = zebv_CursorState(n);
  int32_t start = 0, end = 0;
  if (s == nullptr || !zeb_GetEntityRange(external, &start, &end, -1)) {
    zeb_CloseDrawingDatabase(external);
    zeb_Free(external);
    return 0;
  }
  // The streams held so far are the host's, shared with the cursors above: kept for the close.
  s->hostStreams[0] = n->entityStream, s->hostStreams[1] = n->blockStream, s->hostStreams[2] = n->auxStream,
  s->hostStreams[3] = n->current;
  n->entityStream = n->blockStream = n->auxStream = n->current = nullptr;
  s->xrefHost = n->database;
  s->xrefDrawing = external;
  n->database = external;
  if (!zeb_OpenCursorStreams(n, external) || n->entityStream == nullptr) {
    zebv_CloseXref(n);
    return 0;
  }
  n->rangeStart = start;
  n->rangeEnd = end;
  n->dwgHeads = 0;
  n->current = n->entityStream;
  zeb_SeekStream(n->current, start);
  return 1;
}

void zebv_CloseXref(EntityCursor* n) {
  MinsertState* s = n ? n->minsert : nullptr;
  if (s == nullptr || s->xrefDrawing == nullptr) return;
  zeb_OpenCursorStreams(n, nullptr);  // frees the streams on the external drawing
  n->entityStream = s->hostStreams[0], n->blockStream = s->hostStreams[1], n->auxStream = s->hostStreams[2],
  n->current = s->hostStreams[3];
  zeb_CloseDrawingDatabase(s->xrefDrawing);
  zeb_Free(s->xrefDrawing);
  n->database = s->xrefHost;
  s->xrefDrawing = nullptr;
  s->xrefHost = nullptr;
  zebv_ForgetTableFacts();
}

int16_t zebv_OpenXrefBlock(EntityCursor* k, const EntityRecord* block) {
  const char* path = block->body.Block.XrefPath;
  if (path == nullptr || path[0] == '\0' || k->minsert == nullptr || externalDepth(k) >= kMostExternalDepth) return 0;
  DrawingDatabase* host = k->database;
  FileName* found = zeb_FindFile(path, kFileTypeDwg, zeb_NextXrefDir, host->settings, host->fileName);
  if (found == nullptr) return 2;
  DrawingDatabase* external = regularFile(found) ? zeb_AllocDrawingDatabase() : nullptr;
  if (external == nullptr || zeb_OpenDwgUnchecked(found, external) == nullptr) {
    zeb_Free(external);
    zeb_FreeFileName(found);
    return 0;
  }
  zeb_FreeFileName(found);
  if (!zebv_OpenXref(k, external)) return 0;
  zebv_MergeXrefTables(host, external, block->body.Block.XrefName);
  MinsertState* s = k->minsert;
  if (s->hasLevel) {
    NestingLevel& level = s->level;
    // The INSERT layer's linetype, as an entry of the external drawing's LTYPE table.
    const int32_t linetype = zebv_TableShort(host, tf::LayerLinetype, level.InsertLayer, -1);
    if (linetype >= 0) {
      char name[kNameSize];
      nameOf(host, kLtypeTable, linetype, name);
      const int32_t el = externalLinetype(host, external, name, name);
      if (el >= 0) level.LayerLinetype = static_cast<int16_t>(el);
    }
    double base[3] = {0, 0, 0};
    zeb_AccessHeaderPoint3(1, external, hv::Insbase, base);
    for (int i = 0; i < 3; ++i) {
      level.t.Translation[i] -= base[i];
      if (level.t.Translation[i] != 0) level.t.Flags |= kTranslation;
    }
  }
  zebv_ForgetTableFacts();
  return 1;
}
