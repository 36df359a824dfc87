/*
 * Serves the engine's blocks from one shared SmartHeap pool, which new allocations reach through
 * defaultPool, while resizing and freeing need only the block.
 */
#include "engine_memory.h"

#include <cstring>

#include "smartheap.h"

namespace {

MEM_POOL g_pool = nullptr;

MEM_POOL defaultPool() {
  if (g_pool == nullptr) {
    MemEnterCritical();
    // Tested again inside the critical section, since another thread may have made the pool while
    // this one waited.
    if (g_pool == nullptr) g_pool = MemPoolInit(MEM_POOL_SHARED);
    MemLeaveCritical();
  }
  return g_pool;
}

}  // namespace

void* zeb_Alloc(std::size_t size) {
  MEM_POOL pool = defaultPool();
  return pool ? MemAllocPtr(pool, size, 0) : nullptr;
}

void* zeb_Calloc(std::size_t size) {
  MEM_POOL pool = defaultPool();
  return pool ? MemAllocPtr(pool, size, MEM_ZEROINIT) : nullptr;
}

void* zeb_Realloc(void* block, std::size_t size) {
  // EngineArray's first growth arrives here with null.
  if (block == nullptr) return zeb_Alloc(size);
  return MemReAllocPtr(block, size, 0);
}

void zeb_Free(void* block) {
  if (block) MemFreePtr(block);
}

char* zeb_Strdup(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(zeb_Alloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}
