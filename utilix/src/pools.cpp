// The thin layer over the memory manager: default pool, temporary pool, MP_ functions, MEMCOUNT.
#include "internal.h"
#include "utx_base.h"

#include <cstring>
#include <new>

namespace {

MEM_POOL g_defaultPool = nullptr;

// The pool exists once the library is loaded, as the run time's own start-up would have made it.
struct MakeDefaultPoolAtLoad {
  MakeDefaultPoolAtLoad() { utx::defaultPool(); }
} g_makeDefaultPoolAtLoad;

MEM_POOL newPool(uint16_t blockSize, uint32_t pageSize) {
  MEM_POOL pool = MemPoolInit(MEM_POOL_SHARED);
  if (pool != nullptr) {
    MemPoolSetBlockSizeFS(pool, blockSize);
    MemPoolSetPageSize(pool, pageSize);
  }
  return pool;
}

}  // namespace

namespace utx {

MEM_POOL defaultPool() {
  // The first test spares the critical section once the pool exists; the second, inside it, keeps
  // two threads that both saw null from each making a pool. If MemPoolInit fails the pointer stays
  // null and the next call tries again.
  if (g_defaultPool == nullptr) {
    MemEnterCritical();
    if (g_defaultPool == nullptr) g_defaultPool = MemPoolInit(MEM_POOL_SHARED);
    MemLeaveCritical();
  }
  return g_defaultPool;
}

void* allocRetrying(MEM_POOL pool, std::size_t size) noexcept {
  // A request for zero bytes becomes one byte, so a null result means failure.
  if (size == 0) size = 1;
  for (;;) {
    void* p = MemAllocPtr(poolOr(pool), size, 0);
    if (p != nullptr) return p;
    // The handler is fetched anew in each round, since a handler may install another one, or none
    // to end the loop.
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    try {
      handler();  // a handler that returns asks for another try
    } catch (...) {
      return nullptr;  // nothing crosses the library's boundary
    }
  }
}

}  // namespace utx

// Being noexcept, it reports failure by null, and the new-expression then yields null without
// running the constructor. Callers have to test the result.
void* operator new(std::size_t size, MEM_POOL pool) noexcept { return utx::allocRetrying(pool, size); }

MEMCOUNT& MEMCOUNT::operator=(const MEMCOUNT& other) {
  count_ = other.count_;
  return *this;
}
void* MEMCOUNT::operator new(std::size_t size) noexcept { return utx::allocRetrying(nullptr, size); }
// Unlike the plain form, this makes a single attempt and does not call the new-handler.
void* MEMCOUNT::operator new(std::size_t size, MEM_POOL pool) noexcept { return smartalloc(size, pool); }
void MEMCOUNT::operator delete(void* block, std::size_t) noexcept {
  if (block != nullptr) MemFreePtr(block);
}
void* MEMCOUNT::alloc(std::size_t size) { return utx::allocRetrying(nullptr, size); }
void* MEMCOUNT::smartalloc(std::size_t size, MEM_POOL pool) { return MemAllocPtr(utx::poolOr(pool), size, 0); }
void MEMCOUNT::dealloc(void* block, std::size_t) {
  if (block != nullptr) MemFreePtr(block);
}
int32_t MEMCOUNT::GetCount() { return 0; }
int32_t MEMCOUNT::GetTotalMem() { return 0; }

MEM_POOL cTempMemPool::tmpMemPool = nullptr;
cTempMemPool TempMemPool;

cTempMemPool& cTempMemPool::operator=(const cTempMemPool& other) {
  state_ = other.state_;
  return *this;
}

// tmpMemPool is static, so all cTempMemPool objects share this pool, made at first use unless
// InitPool came before.
MEM_POOL cTempMemPool::GetPool() {
  if (tmpMemPool == nullptr) tmpMemPool = newPool(16, 8192);
  return tmpMemPool;
}

void cTempMemPool::InitPool(uint16_t blockSize, uint32_t pageSize) {
  tmpMemPool = newPool(blockSize, pageSize);  // the previous pool lives on: its blocks may still be in use
}

MEM_POOL MP_InitPool(uint16_t blockSize, uint32_t pageSize) { return newPool(blockSize, pageSize); }
MEM_BOOL MP_CheckPool(MEM_POOL pool) { return MemPoolCheck(utx::poolOr(pool)); }

MEM_BOOL MP_FreePool(MEM_POOL pool) {
  if (pool == nullptr) {
    // Null means the default pool. It is unhooked from g_defaultPool inside the critical section
    // before it is freed, so later calls of defaultPool() do not return it.
    MemEnterCritical();
    pool = g_defaultPool;
    g_defaultPool = nullptr;  // the next plain allocation makes a new one
    MemLeaveCritical();
    if (pool == nullptr) return 0;
  }
  return MemPoolFree(pool);
}

MEM_SIZE MP_ShrinkPool(MEM_POOL pool) { return MemPoolShrink(pool); }
void* MP_Malloc(std::size_t size, MEM_POOL pool) { return MemAllocPtr(utx::poolOr(pool), size, 0); }
void* MP_Calloc(std::size_t count, std::size_t size, MEM_POOL pool) {
  // The division catches a product that would wrap: with a 32-bit size_t, 65536 * 65536 comes to 0
  // and would ask for far too small a block.
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return MemAllocPtr(utx::poolOr(pool), count * size, MEM_ZEROINIT);
}
void* MP_Realloc(void* block, std::size_t size) { return MemReAllocPtr(block, size, 0); }
char* MP_Strdup(const char* text, MEM_POOL pool) {
  if (text == nullptr) return nullptr;
  // Counts the terminator, so "abc" takes 4 bytes and memcpy brings the 0 along.
  std::size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(MemAllocPtr(utx::poolOr(pool), n, 0));
  if (copy != nullptr) std::memcpy(copy, text, n);
  return copy;
}
MEM_BOOL MP_Free(void* block) { return MemFreePtr(block); }
MEM_POOL MP_InitPoolFS(uint16_t blockSize, uint32_t count) { return MemPoolInitFS(blockSize, count, 0); }
void* MP_MallocFS(MEM_POOL pool) { return MemAllocFS(utx::poolOr(pool)); }
MEM_BOOL MP_FreeFS(void* block) { return MemFreeFS(block); }

// Settles the two end cases of a reallocation: a null block means a fresh allocation from the
// default pool, and size 0 frees the block and returns null. The block may move, so the caller
// goes on with the returned pointer.
void* GrowMem(void* block, std::size_t size) {
  if (block == nullptr) return MemAllocPtr(utx::defaultPool(), size, 0);
  if (size == 0) {
    MemFreePtr(block);
    return nullptr;
  }
  return MemReAllocPtr(block, size, 0);
}
