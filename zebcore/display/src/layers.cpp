// The drawing-wide shown flags beside the LAYER table: the drawing sets them from each record as it is
// read or changed, clients change them through the display.
#include <cstring>

#include "cursor.h"
#include "database.h"
#include "display.h"
#include "engine_memory.h"
#include "value_kinds.h"

namespace {

// The entries a table's side array holds, none when there is no array.
int32_t heldEntries(DrawingDatabase* db, int32_t tableId) {
  const TableKindDef* kind = zeb_TableKind(tableId);
  return kind ? db->extrasCount[kind->slot] : 0;
}

}  // namespace

void zebv_ToggleLayerShown(DrawingDatabase* db, int32_t layer) {
  if (db == nullptr || db->layerShown == nullptr || layer < 0 || layer >= heldEntries(db, kLayerTable)) return;
  db->layerShown[layer] = db->layerShown[layer] ? 0 : 1;
}

// The caller's flags are copied into the drawing's own array, which stays the drawing's (grown and
// freed with its LAYER table); the previous flags are answered as a copy the display keeps until its
// next call or its release. The caller's array holds one byte per LAYER entry.
ZEB_API unsigned char* zebv_SetLayerSettings(Grip* grip, const unsigned char* flags) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  DrawingDatabase* db = d && d->Cursor ? d->Cursor->database : nullptr;
  if (db == nullptr || flags == nullptr) return nullptr;
  const int32_t count = zeb_TableCount(db, kLayerTable);
  if (count <= 0) return nullptr;
  if ((db->layerShown == nullptr || heldEntries(db, kLayerTable) < count) &&
      zeb_AllocTableExtras(db, kLayerTable, count) != 0)
    return nullptr;
  auto* previous = static_cast<unsigned char*>(zeb_Alloc(static_cast<std::size_t>(count)));
  if (previous == nullptr) return nullptr;
  std::memcpy(previous, db->layerShown, static_cast<std::size_t>(count));
  // The caller may hand back the copy answered last time: it is read before it is freed.
  std::memcpy(db->layerShown, flags, static_cast<std::size_t>(count));
  zeb_Free(d->PreviousLayerFlags);
  d->PreviousLayerFlags = previous;
  return previous;
}
