// Pool memory manager used by the engine and the class library.
//
// Pools hand out variable-size blocks (MemAllocPtr) or fixed-size blocks (MemAllocFS). A block remembers
// its pool, so it is freed without naming the pool. Freeing a pool frees every block still in it.
// All calls are plain C and never throw.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SHI_API __attribute__((visibility("default")))

typedef struct _SHI_Pool* MEM_POOL;
typedef size_t MEM_SIZE;
typedef int MEM_BOOL;

// Pool flags and allocation flags.
#define MEM_POOL_SHARED  0x8000u  // the only pool flag the system passes; accepted and carried
#define MEM_ZEROINIT     0x0001u  // MemAllocPtr / MemReAllocPtr: zero-fill the new bytes

SHI_API MEM_POOL MemPoolInit(unsigned flags);
SHI_API MEM_POOL MemPoolInitFS(MEM_SIZE blockSize, unsigned long blockCount, unsigned flags);
SHI_API MEM_SIZE MemPoolSetBlockSizeFS(MEM_POOL pool, MEM_SIZE blockSize);
SHI_API MEM_SIZE MemPoolSetPageSize(MEM_POOL pool, MEM_SIZE pageSize);
SHI_API MEM_BOOL MemPoolFree(MEM_POOL pool);
SHI_API MEM_BOOL MemPoolCheck(MEM_POOL pool);
SHI_API MEM_SIZE MemPoolShrink(MEM_POOL pool);
SHI_API long MemPoolCount(MEM_POOL pool);  // live blocks in the pool, -1 for a bad pool

SHI_API void* MemAllocPtr(MEM_POOL pool, MEM_SIZE size, unsigned flags);
SHI_API void* MemReAllocPtr(void* block, MEM_SIZE size, unsigned flags);
SHI_API MEM_BOOL MemFreePtr(void* block);
SHI_API MEM_SIZE MemSizePtr(void* block);
SHI_API void* MemAllocFS(MEM_POOL pool);
SHI_API MEM_BOOL MemFreeFS(void* block);

// The critical section that guards a library's default pool while it is made or released.
SHI_API void MemEnterCritical(void);
SHI_API void MemLeaveCritical(void);

// Test hooks. Allocation calls are counted process-wide; MemTestFailAfter(n) makes the n-th
// allocation from now fail (n = 1: the next one), once, or every time from then on when `persist`
// is set; n = 0 turns failure off.
SHI_API unsigned long MemTestAllocCalls(void);
SHI_API long MemTestLiveBlocks(void);
SHI_API void MemTestFailAfter(unsigned long n, int persist);

#ifdef __cplusplus
}
#endif
