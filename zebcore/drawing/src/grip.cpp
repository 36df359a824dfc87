/*
 * Hands out grips from an arena of slots and checks a pointer's address against that arena before
 * the grip behind it is read. A new grip leaves the shared free list with kind 0, gets its kind
 * from zeb_SetGripKind and returns to the list on release. The public class tests go through
 * ZEB_GetGripType and so raise an error for a bad grip, while code built on validKind stays
 * silent. ZEB_ReleaseGrip picks the release function installed for the grip's class, which has to
 * end in zeb_FreeGrip to keep the live count right.
 */
#include "grip.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine_memory.h"
#include "errors.h"

namespace {

// A grip's slot: the grip first, so that a Grip* is the slot's address.
struct GripSlot {
  Grip grip;
  GripSlot* nextFree;
};

// Chunks grow by doubling; they are taken from the engine's pool and never given back.
constexpr int kMaxChunks = 40;
constexpr std::size_t kFirstChunkSlots = 64;
constexpr std::size_t kMaxChunkSlots = std::size_t{1} << 20;

struct Chunk {
  GripSlot* slots;
  std::size_t count;
};

Chunk g_chunks[kMaxChunks];
int g_chunkCount = 0;
GripSlot* g_freeSlots = nullptr;
int32_t g_liveGrips = 0;

GripRelease g_release[6] = {};
DxfLineSource g_dxfLineSource = nullptr;

bool addChunk() {
  if (g_chunkCount == kMaxChunks) return false;
  // Chunk 0 gets 64 slots and chunk 1 gets 128; from chunk 14 on, the cap of 1,048,576 holds.
  std::size_t count = kFirstChunkSlots << g_chunkCount;
  if (count > kMaxChunkSlots) count = kMaxChunkSlots;
  auto* slots = static_cast<GripSlot*>(zeb_Alloc(count * sizeof(GripSlot)));
  if (slots == nullptr) return false;
  // Pushing from last to first makes the list hand slots out in ascending order. Kind -1 keeps
  // zeb_FindGrip from accepting a slot that has not been handed out.
  for (std::size_t i = count; i-- > 0;) {
    slots[i].grip = Grip{-1, 0, nullptr, nullptr};
    slots[i].nextFree = g_freeSlots;
    g_freeSlots = &slots[i];
  }
  g_chunks[g_chunkCount++] = Chunk{slots, count};
  return true;
}

// The slot at exactly this address, or none; compares addresses only.
GripSlot* slotAt(const void* pointer) {
  auto p = reinterpret_cast<std::uintptr_t>(pointer);
  for (int i = 0; i < g_chunkCount; ++i) {
    auto base = reinterpret_cast<std::uintptr_t>(g_chunks[i].slots);
    if (p < base) continue;
    std::uintptr_t offset = p - base;
    if (offset >= g_chunks[i].count * sizeof(GripSlot)) continue;
    // An address inside a chunk but off a slot boundary, such as that of a grip's object field, is
    // not a grip, and no other chunk can contain it.
    if (offset % sizeof(GripSlot) != 0) return nullptr;
    return &g_chunks[i].slots[offset / sizeof(GripSlot)];
  }
  return nullptr;
}

// Kind 1..21 of a live grip, else 0, without raising an error. This suits a parent that may
// already have been released.
int32_t validKind(const Grip* grip) {
  Grip* live = zeb_FindGrip(grip);
  return live && zeb_IsGripKind(live->kind) ? live->kind : 0;
}

}  // namespace

Grip* zeb_FindGrip(const void* pointer) {
  if (pointer == nullptr) return nullptr;
  GripSlot* slot = slotAt(pointer);
  // Kind 0 passes, because zeb_SetGripKind and ZEB_ReleaseGrip must find a grip that has no kind
  // yet.
  return slot && slot->grip.kind >= 0 ? &slot->grip : nullptr;
}

Grip* zeb_NewGrip() {
  if (g_freeSlots == nullptr && !addChunk()) return nullptr;
  GripSlot* slot = g_freeSlots;
  g_freeSlots = slot->nextFree;
  slot->nextFree = nullptr;
  slot->grip = Grip{0, 0, nullptr, nullptr};
  ++g_liveGrips;
  return &slot->grip;
}

void zeb_FreeGrip(Grip* grip) {
  // A slot already on the free list has kind -1 and stops here, so it is neither linked twice nor
  // uncounted twice.
  if (zeb_FindGrip(grip) == nullptr) return;
  auto* slot = reinterpret_cast<GripSlot*>(grip);
  slot->grip = Grip{-1, 0, nullptr, nullptr};
  slot->nextFree = g_freeSlots;
  g_freeSlots = slot;
  --g_liveGrips;
}

int32_t zeb_IsGrip(const Grip* grip) {
  if (validKind(grip)) return 1;
  zeb_SetGlobalError(kErrBadGrip);
  return 0;
}

int32_t zeb_SetGripKind(Grip* grip, int32_t kind) {
  Grip* live = zeb_FindGrip(grip);
  if (live == nullptr || !zeb_IsGripKind(kind)) {
    zeb_SetError(grip, kErrBadGrip);
    return 0;
  }
  live->kind = static_cast<int8_t>(kind);
  return 1;
}

int32_t zeb_IsDrawingGrip(Grip* grip) { return zeb_GripClass(grip) == GripClass::Drawing; }

int32_t zeb_IsOutputDrawingGrip(Grip* grip) {
  int32_t kind = ZEB_GetGripType(grip);
  // An invalid grip gives -1, which falls below the range 17..19.
  return kind >= kGripDxfWrite && kind <= kGripDwgWrite;
}

int32_t zeb_IsTableGrip(Grip* grip) { return zeb_GripClass(grip) == GripClass::Table; }
int32_t zeb_IsIteratorGrip(Grip* grip) { return zeb_GripClass(grip) == GripClass::Iterator; }

int32_t zeb_IsEntityGrip(Grip* grip) {
  int32_t kind = ZEB_GetGripType(grip);
  if (kind == kGripEntity) return 1;
  // For -1 the bad-grip error has already been raised and must not be replaced by this one.
  if (kind != -1) zeb_SetGlobalError(kErrWrongKind);
  return 0;
}

GripClass zeb_GripClass(Grip* grip) { return zeb_ClassOfKind(ZEB_GetGripType(grip)); }

Grip* zeb_DrawingGripOf(Grip* grip) {
  switch (zeb_GripClass(grip)) {
    case GripClass::Drawing: return grip;
    case GripClass::None: break;
    default:
      // A drawing released before the grips that belong to it is not found; its slot is never
      // read as if it still held the drawing.
      if (zeb_ClassOfKind(validKind(grip->parent)) == GripClass::Drawing) return grip->parent;
      break;
  }
  zeb_SetError(grip, kErrWrongKind);
  return nullptr;
}

DrawingObject* zeb_DrawingOfGrip(Grip* grip) {
  Grip* drawing = zeb_DrawingGripOf(grip);
  return drawing ? static_cast<DrawingObject*>(drawing->object) : nullptr;
}

int32_t zeb_DrawingKindOfGrip(Grip* grip) {
  int32_t kind = validKind(grip);
  GripClass cls = zeb_ClassOfKind(kind);
  // For class None the kind is already 0, so one return serves both cases.
  if (cls == GripClass::None || cls == GripClass::Drawing) return kind;
  kind = validKind(grip->parent);
  return zeb_ClassOfKind(kind) == GripClass::Drawing ? kind : 0;
}

void zeb_SetGripRelease(GripClass cls, GripRelease release) {
  auto index = static_cast<std::size_t>(cls);
  // Refusing Table keeps its entry null, so a table grip goes straight to zeb_FreeGrip.
  if (cls != GripClass::None && cls != GripClass::Table && index < std::size(g_release)) g_release[index] = release;
}

GripRelease zeb_GetGripRelease(GripClass cls) {
  auto index = static_cast<std::size_t>(cls);
  return index < std::size(g_release) ? g_release[index] : nullptr;
}

void zeb_SetDxfLineSource(DxfLineSource source) { g_dxfLineSource = source; }
DxfLineSource zeb_GetDxfLineSource() { return g_dxfLineSource; }

ZEB_API int32_t ZEB_GetGripType(Grip* grip) {
  if (!zeb_IsGrip(grip)) return -1;
  return grip->kind;
}

ZEB_API int32_t ZEB_GetGripCount(void) { return g_liveGrips; }

ZEB_API void ZEB_ReleaseGrip(Grip* grip) {
  GripClass cls = zeb_GripClass(grip);
  if (cls == GripClass::None) {
    // A grip whose creator failed to give it a kind stays counted until it is released, so it is
    // freed here although it is reported as invalid.
    if (Grip* live = zeb_FindGrip(grip); live && live->kind == 0) zeb_FreeGrip(live);
    return;
  }
  GripRelease release = g_release[static_cast<std::size_t>(cls)];
  if (release)
    release(grip);
  else
    zeb_FreeGrip(grip);
}
