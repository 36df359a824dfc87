#include "smartheap.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr uint32_t kPoolMagic = 0x5348504fu;   // "SHPO"
constexpr uint32_t kBlockMagic = 0x53484231u;  // "SHB1": a variable-size block
constexpr uint32_t kFixedMagic = 0x53484246u;  // "SHBF": a block of MemAllocFS
constexpr uint32_t kFreedMagic = 0x53484230u;

// Small blocks are sized up to a multiple of kGrain; a freed one waits on its pool's list of spare
// blocks of that size, so that the next block of the size comes without a round trip to the system
// allocator. At most kSpareLimit wait per size (at most 94 KiB a pool); MemPoolShrink gives them back.
// Under AddressSanitizer every block goes straight back, so that it still sees each use after free.
constexpr MEM_SIZE kGrain = 16;
constexpr MEM_SIZE kLargestSmall = 256;
constexpr unsigned kSizeClasses = kLargestSmall / kGrain + 1;
constexpr unsigned kSpareLimit = 32;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepSpares = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepSpares = false;
#else
constexpr bool kKeepSpares = true;
#endif
#else
constexpr bool kKeepSpares = true;
#endif

// The blocks of a pool, live and spare, form a ring through the pool's own link, so that linking
// and unlinking a block need no tests.
struct Link {
  Link* prev;
  Link* next;
};

struct Block;

}  // namespace

struct _SHI_Pool {
  uint32_t magic;
  unsigned flags;
  MEM_SIZE fixedSize;  // 0 for a variable-size pool
  MEM_SIZE pageSize;
  Link pools;   // every pool made and not freed, for the count of live blocks
  long blocks;  // in the ring: the live ones and the spares
  Link ring;
  Block* spare[kSizeClasses];  // freed small blocks, still in the ring, linked through `nextSpare`
  // Spares waiting per size class; the one past the last stands for the blocks that are not kept,
  // and is always full.
  unsigned spareCount[kSizeClasses + 1];
};

namespace {

// Every block carries this header; a multiple of 16 bytes keeps the user pointer 16-byte aligned.
struct alignas(16) Block {
  Link link;  // first: a block is its link
  MEM_POOL pool;
  uint32_t magic;
  uint32_t sizeClass;  // kSizeClasses for a block that goes back to the system when freed
  MEM_SIZE size;
  Block* nextSpare;
};
static_assert(sizeof(Block) % 16 == 0);

std::recursive_mutex g_critical;
unsigned long g_calls = 0;
Link g_pools = {&g_pools, &g_pools};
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

constexpr bool isSmall(MEM_SIZE size) { return size <= kLargestSmall; }
constexpr MEM_SIZE sizeClass(MEM_SIZE size) { return (size + kGrain - 1) / kGrain; }
constexpr uint32_t keptClass(MEM_SIZE size) {
  return kKeepSpares && isSmall(size) ? static_cast<uint32_t>(sizeClass(size)) : kSizeClasses;
}
constexpr MEM_SIZE classBytes(MEM_SIZE c) { return sizeof(Block) + c * kGrain; }

Block* blockOf(Link* l) { return static_cast<Block*>(static_cast<void*>(l)); }

// The header of a live block of the kind, or null.
Block* headerOf(void* user, uint32_t magic) {
  if (user == nullptr) return nullptr;
  Block* b = static_cast<Block*>(user) - 1;
  return b->magic == magic ? b : nullptr;
}

Block* liveHeaderOf(void* user) {
  Block* b = headerOf(user, kBlockMagic);
  return b != nullptr ? b : headerOf(user, kFixedMagic);
}

void link(MEM_POOL p, Block* b) {
  b->pool = p;
  b->link.prev = &p->ring;
  b->link.next = p->ring.next;
  p->ring.next->prev = &b->link;
  p->ring.next = &b->link;
}

void unlink(Block* b) {
  b->link.prev->next = b->link.next;
  b->link.next->prev = b->link.prev;
}

// Makes the block live: its kind and its size.
void* stamp(Block* b, MEM_SIZE size, uint32_t magic) {
  b->magic = magic;
  b->size = size;
  return b + 1;
}

// Live blocks are the ring's blocks but the spares, so that taking or leaving a spare counts
// nothing more.
long liveBlocks(MEM_POOL pool) {
  long live = pool->blocks;
  for (unsigned c = 0; c < kSizeClasses; ++c) live -= pool->spareCount[c];
  return live;
}

// Counts the call and takes a block from the system allocator; a small size gets its whole size
// class, to be kept as a spare later.
[[gnu::noinline]] void* allocateNew(MEM_POOL pool, MEM_SIZE size, bool zero, uint32_t magic) {
  if (injectFailure()) return nullptr;
  if (size > (MEM_SIZE(1) << 40)) return nullptr;
  const uint32_t c = keptClass(size);
  const MEM_SIZE bytes = c < kSizeClasses ? classBytes(c) : sizeof(Block) + size;
  auto* b = static_cast<Block*>(zero ? std::calloc(1, bytes) : std::malloc(bytes));
  if (b == nullptr) return nullptr;
  b->sizeClass = c;
  link(pool, b);
  ++pool->blocks;
  return stamp(b, size, magic);
}

// A spare block of the size when there is one and no failure is pending (the usual case, kept free
// of calls but the zero fill), else a new one. A spare is in its pool's ring and of its size class
// already.
[[gnu::always_inline]] inline void* allocate(MEM_POOL pool, MEM_SIZE size, bool zero, uint32_t magic) {
  if (!validPool(pool)) return nullptr;
  const MEM_SIZE c = sizeClass(size);
  Block* b = kKeepSpares && isSmall(size) ? pool->spare[c] : nullptr;
  if (b == nullptr || g_failAt != 0) return allocateNew(pool, size, zero, magic);
  ++g_calls;
  pool->spare[c] = b->nextSpare;
  --pool->spareCount[c];
  void* user = stamp(b, size, magic);
  return zero ? std::memset(user, 0, size) : user;
}

// Gives the pool's spare blocks back to the system; answers their bytes.
MEM_SIZE freeSpares(MEM_POOL pool) {
  MEM_SIZE bytes = 0;
  for (unsigned c = 0; c < kSizeClasses; ++c) {
    while (Block* b = pool->spare[c]) {
      pool->spare[c] = b->nextSpare;
      unlink(b);
      --pool->blocks;
      std::free(b);
      bytes += classBytes(c);
    }
    pool->spareCount[c] = 0;
  }
  return bytes;
}

[[gnu::always_inline]] inline MEM_BOOL release(void* user, uint32_t magic) {
  Block* b = headerOf(user, magic);
  if (b == nullptr) return 0;
  b->magic = kFreedMagic;
  MEM_POOL p = b->pool;
  const uint32_t c = b->sizeClass;
  if (p->spareCount[c] < kSpareLimit) {
    b->nextSpare = p->spare[c];
    p->spare[c] = b;
    ++p->spareCount[c];
    return 1;
  }
  unlink(b);
  --p->blocks;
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
  p->ring.prev = p->ring.next = &p->ring;
  p->spareCount[kSizeClasses] = kSpareLimit;
  p->pools.prev = &g_pools;
  p->pools.next = g_pools.next;
  g_pools.next->prev = &p->pools;
  g_pools.next = &p->pools;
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
  pool->pools.prev->next = pool->pools.next;
  pool->pools.next->prev = pool->pools.prev;
  while (pool->ring.next != &pool->ring) {
    Block* b = blockOf(pool->ring.next);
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
  long live = 0, spares = 0;
  for (Link* l = pool->ring.next; l != &pool->ring; l = l->next) {
    const Block* b = blockOf(l);
    if (b->pool != pool || l->next->prev != l || b->sizeClass != keptClass(b->size)) return 0;
    if (b->magic == kBlockMagic || b->magic == kFixedMagic) ++live;
    else if (b->magic == kFreedMagic) ++spares;
    else return 0;
    if (live + spares > pool->blocks) return 0;
  }
  if (live + spares != pool->blocks) return 0;
  for (unsigned c = 0; c < kSizeClasses; ++c) {
    unsigned n = 0;
    for (const Block* b = pool->spare[c]; b; b = b->nextSpare) {
      if (b->magic != kFreedMagic || b->pool != pool || b->sizeClass != c) return 0;
      if (++n > pool->spareCount[c]) return 0;
    }
    if (n != pool->spareCount[c]) return 0;
    spares -= n;
  }
  return spares == 0;
}

MEM_SIZE MemPoolShrink(MEM_POOL pool) { return validPool(pool) ? freeSpares(pool) : 0; }

long MemPoolCount(MEM_POOL pool) { return validPool(pool) ? liveBlocks(pool) : -1; }

void* MemAllocPtr(MEM_POOL pool, MEM_SIZE size, unsigned flags) {
  return allocate(pool, size, (flags & MEM_ZEROINIT) != 0, kBlockMagic);
}

void* MemReAllocPtr(void* block, MEM_SIZE size, unsigned flags) {
  Block* b = headerOf(block, kBlockMagic);
  if (b == nullptr) return nullptr;
  void* fresh = allocate(b->pool, size, (flags & MEM_ZEROINIT) != 0, kBlockMagic);
  if (fresh == nullptr) return nullptr;
  std::memcpy(fresh, block, b->size < size ? b->size : size);
  release(block, kBlockMagic);
  return fresh;
}

MEM_BOOL MemFreePtr(void* block) { return release(block, kBlockMagic); }

MEM_SIZE MemSizePtr(void* block) {
  Block* b = liveHeaderOf(block);
  return b ? b->size : MEM_SIZE(-1);
}

void* MemAllocFS(MEM_POOL pool) {
  if (!validPool(pool) || pool->fixedSize == 0) return nullptr;
  return allocate(pool, pool->fixedSize, false, kFixedMagic);
}

MEM_BOOL MemFreeFS(void* block) { return release(block, kFixedMagic); }

void MemEnterCritical(void) { g_critical.lock(); }
void MemLeaveCritical(void) { g_critical.unlock(); }

unsigned long MemTestAllocCalls(void) { return g_calls; }
long MemTestLiveBlocks(void) {
  long live = 0;
  for (Link* l = g_pools.next; l != &g_pools; l = l->next)
    live += liveBlocks(reinterpret_cast<MEM_POOL>(reinterpret_cast<char*>(l) - offsetof(_SHI_Pool, pools)));
  return live;
}
void MemTestFailAfter(unsigned long n, int persist) {
  g_failAt = n;
  g_failPersist = persist != 0;
}

}  // extern "C"
