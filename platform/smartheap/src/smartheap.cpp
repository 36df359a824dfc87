#include "smartheap.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr uint32_t kPoolMagic = 0x5348504fu;   // "SHPO"
constexpr uint32_t kBlockMagic = 0x53484231u;  // "SHB1"
constexpr uint32_t kFreedMagic = 0x53484230u;

struct Block;

}  // namespace

struct _SHI_Pool {
  uint32_t magic;
  unsigned flags;
  MEM_SIZE fixedSize;  // 0 for a variable-size pool
  MEM_SIZE pageSize;
  long count;
  Block* head;
};

namespace {

// Every block carries this header; 32 bytes keeps the user pointer 16-byte aligned.
struct alignas(16) Block {
  MEM_POOL pool;
  Block* prev;
  Block* next;
  uint32_t magic;
  uint32_t fixed;   // 1 when allocated by MemAllocFS
  MEM_SIZE size;
  MEM_SIZE pad;
};
static_assert(sizeof(Block) % 16 == 0);

std::recursive_mutex g_critical;
unsigned long g_calls = 0;
long g_live = 0;
unsigned long g_failAt = 0;
bool g_failPersist = false;

bool validPool(MEM_POOL p) { return p != nullptr && p->magic == kPoolMagic; }

// Counts one allocation call and tells whether the test hook makes it fail.
bool injectFailure() {
  ++g_calls;
  if (g_failAt == 0) return false;
  if (g_failAt > 1) {
    --g_failAt;
    return false;
  }
  if (!g_failPersist) g_failAt = 0;
  return true;
}

Block* headerOf(void* user) {
  if (user == nullptr) return nullptr;
  Block* b = static_cast<Block*>(user) - 1;
  return b->magic == kBlockMagic ? b : nullptr;
}

void link(MEM_POOL p, Block* b) {
  b->pool = p;
  b->prev = nullptr;
  b->next = p->head;
  if (p->head) p->head->prev = b;
  p->head = b;
  ++p->count;
  ++g_live;
}

void unlink(Block* b) {
  MEM_POOL p = b->pool;
  if (b->prev) b->prev->next = b->next; else p->head = b->next;
  if (b->next) b->next->prev = b->prev;
  --p->count;
  --g_live;
}

void* allocate(MEM_POOL pool, MEM_SIZE size, bool zero, bool fixed) {
  if (!validPool(pool)) return nullptr;
  if (injectFailure()) return nullptr;
  if (size > (MEM_SIZE(1) << 40)) return nullptr;
  Block* b = static_cast<Block*>(zero ? std::calloc(1, sizeof(Block) + size) : std::malloc(sizeof(Block) + size));
  if (b == nullptr) return nullptr;
  b->magic = kBlockMagic;
  b->fixed = fixed ? 1 : 0;
  b->size = size;
  b->pad = 0;
  link(pool, b);
  return b + 1;
}

MEM_BOOL release(void* user, bool fixed) {
  Block* b = headerOf(user);
  if (b == nullptr || b->fixed != (fixed ? 1u : 0u)) return 0;
  unlink(b);
  b->magic = kFreedMagic;
  std::free(b);
  return 1;
}

}  // namespace

extern "C" {

MEM_POOL MemPoolInit(unsigned flags) {
  if (injectFailure()) return nullptr;
  auto* p = static_cast<MEM_POOL>(std::calloc(1, sizeof(_SHI_Pool)));
  if (p == nullptr) return nullptr;
  p->magic = kPoolMagic;
  p->flags = flags;
  p->pageSize = 4096;
  return p;
}

MEM_POOL MemPoolInitFS(MEM_SIZE blockSize, unsigned long /*blockCount*/, unsigned flags) {
  if (blockSize == 0) return nullptr;
  MEM_POOL p = MemPoolInit(flags);
  if (p) p->fixedSize = blockSize;
  return p;
}

MEM_SIZE MemPoolSetBlockSizeFS(MEM_POOL pool, MEM_SIZE blockSize) {
  if (!validPool(pool)) return 0;
  pool->fixedSize = blockSize;
  return blockSize;
}

MEM_SIZE MemPoolSetPageSize(MEM_POOL pool, MEM_SIZE pageSize) {
  if (!validPool(pool)) return 0;
  pool->pageSize = pageSize;
  return pageSize;
}

MEM_BOOL MemPoolFree(MEM_POOL pool) {
  if (!validPool(pool)) return 0;
  while (pool->head) {
    Block* b = pool->head;
    unlink(b);
    b->magic = kFreedMagic;
    std::free(b);
  }
  pool->magic = 0;
  std::free(pool);
  return 1;
}

MEM_BOOL MemPoolCheck(MEM_POOL pool) {
  if (!validPool(pool)) return 0;
  long n = 0;
  for (Block* b = pool->head; b; b = b->next) {
    if (b->magic != kBlockMagic || b->pool != pool) return 0;
    if (++n > pool->count) return 0;
  }
  return n == pool->count;
}

MEM_SIZE MemPoolShrink(MEM_POOL pool) {
  // Blocks go straight back to the system allocator, so a pool never holds free pages.
  return validPool(pool) ? 0 : 0;
}

long MemPoolCount(MEM_POOL pool) { return validPool(pool) ? pool->count : -1; }

void* MemAllocPtr(MEM_POOL pool, MEM_SIZE size, unsigned flags) {
  return allocate(pool, size, (flags & MEM_ZEROINIT) != 0, false);
}

void* MemReAllocPtr(void* block, MEM_SIZE size, unsigned flags) {
  Block* b = headerOf(block);
  if (b == nullptr || b->fixed) return nullptr;
  void* fresh = allocate(b->pool, size, (flags & MEM_ZEROINIT) != 0, false);
  if (fresh == nullptr) return nullptr;
  std::memcpy(fresh, block, b->size < size ? b->size : size);
  release(block, false);
  return fresh;
}

MEM_BOOL MemFreePtr(void* block) { return release(block, false); }

MEM_SIZE MemSizePtr(void* block) {
  Block* b = headerOf(block);
  return b ? b->size : MEM_SIZE(-1);
}

void* MemAllocFS(MEM_POOL pool) {
  if (!validPool(pool) || pool->fixedSize == 0) return nullptr;
  return allocate(pool, pool->fixedSize, false, true);
}

MEM_BOOL MemFreeFS(void* block) { return release(block, true); }

void MemEnterCritical(void) { g_critical.lock(); }
void MemLeaveCritical(void) { g_critical.unlock(); }

unsigned long MemTestAllocCalls(void) { return g_calls; }
long MemTestLiveBlocks(void) { return g_live; }
void MemTestFailAfter(unsigned long n, int persist) {
  g_failAt = n;
  g_failPersist = persist != 0;
}

}  // extern "C"
