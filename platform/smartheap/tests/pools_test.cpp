/*
 * Exercises the pool allocator through its C interface: block counts, zero fill, resizing, the two
 * kinds of block, reuse of freed blocks and injected failures. Freed small blocks may wait in
 * their pool as spares, so several tests free a block first to steer the next allocation onto that
 * path. The failure hook and the call and live counters are shared by the whole process, so tests
 * compare against a count taken beforehand and switch the hook off when done.
 */
#include "smartheap.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Pools, VariableBlocksAreCountedAndFreedWithTheirPool) {
  MEM_POOL pool = MemPoolInit(MEM_POOL_SHARED);
  ASSERT_NE(pool, nullptr);
  long live = MemTestLiveBlocks();
  void* a = MemAllocPtr(pool, 10, 0);
  // A request for zero bytes still yields a distinct block with its own header, and it counts as
  // live.
  void* b = MemAllocPtr(pool, 0, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(MemPoolCount(pool), 2);
  EXPECT_TRUE(MemPoolCheck(pool));
  EXPECT_TRUE(MemFreePtr(a));
  EXPECT_EQ(MemPoolCount(pool), 1);
  EXPECT_TRUE(MemPoolFree(pool));  // frees b with it
  EXPECT_EQ(MemTestLiveBlocks(), live);
}

TEST(Pools, ZeroFillAndReallocKeepContents) {
  MEM_POOL pool = MemPoolInit(0);
  auto* p = static_cast<unsigned char*>(MemAllocPtr(pool, 64, MEM_ZEROINIT));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0);
  // Seven bytes include the terminator, which EXPECT_STREQ needs after the move.
  std::memcpy(p, "abcdef", 7);
  // Resizing allocates a new block, copies the smaller of the two sizes and frees the old one.
  // From here p is dead, and the pool's count stays at 1.
  auto* q = static_cast<char*>(MemReAllocPtr(p, 4096, 0));
  ASSERT_NE(q, nullptr);
  EXPECT_STREQ(q, "abcdef");
  EXPECT_EQ(MemSizePtr(q), 4096u);
  EXPECT_EQ(MemPoolCount(pool), 1);
  MemPoolFree(pool);
}

TEST(Pools, FixedSizeBlocksUseTheirOwnFree) {
  MEM_POOL fs = MemPoolInitFS(24, 100, 0);
  ASSERT_NE(fs, nullptr);
  void* a = MemAllocFS(fs);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(MemSizePtr(a), 24u);
  // The header records the kind of block, and a mismatch returns before anything changes. That is
  // why the MemFreeFS below still succeeds.
  EXPECT_FALSE(MemFreePtr(a)) << "a fixed-size block is not a variable block";
  EXPECT_TRUE(MemFreeFS(a));
  MEM_POOL plain = MemPoolInit(0);
  EXPECT_EQ(MemAllocFS(plain), nullptr) << "no block size set";
  MemPoolFree(plain);
  MemPoolFree(fs);
}

TEST(Pools, NthAllocationFailsOnceOrPersistently) {
  MEM_POOL pool = MemPoolInit(0);
  // Armed after MemPoolInit, which counts as an allocation too. The first request lowers the
  // counter from 2 to 1, the second fails and resets it to 0, and the third succeeds.
  MemTestFailAfter(2, 0);
  void* a = MemAllocPtr(pool, 8, 0);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(MemAllocPtr(pool, 8, 0), nullptr);
  void* c = MemAllocPtr(pool, 8, 0);
  EXPECT_NE(c, nullptr) << "a single failure does not persist";
  // When persistent, the counter stays at 1, so requests keep failing until it is set to 0 below.
  MemTestFailAfter(1, 1);
  EXPECT_EQ(MemAllocPtr(pool, 8, 0), nullptr);
  EXPECT_EQ(MemAllocPtr(pool, 8, 0), nullptr);
  MemTestFailAfter(0, 0);
  unsigned long before = MemTestAllocCalls();
  void* d = MemAllocPtr(pool, 8, 0);
  EXPECT_NE(d, nullptr);
  EXPECT_EQ(MemTestAllocCalls(), before + 1);
  MemPoolFree(pool);
}

TEST(Pools, BadPoolsAndForeignPointersAreRefused) {
  EXPECT_EQ(MemAllocPtr(nullptr, 8, 0), nullptr);
  EXPECT_FALSE(MemPoolCheck(nullptr));
  EXPECT_FALSE(MemPoolFree(nullptr));
  // -1 tells a bad pool from an empty one, which counts 0.
  EXPECT_EQ(MemPoolCount(nullptr), -1);
  alignas(16) unsigned char local[64] = {};
  EXPECT_FALSE(MemFreePtr(local + 32));
  EXPECT_FALSE(MemFreePtr(nullptr));
}

// A freed small block waits in its pool for the next block of its size: what comes back must be
// the block that was asked for, whatever the block held before.
TEST(Pools, FreedBlocksComeBackAsNewBlocksOfTheirSize) {
  MEM_POOL pool = MemPoolInit(0);
  MEM_POOL fs = MemPoolInitFS(40, 10, 0);
  const long live = MemTestLiveBlocks();
  // The sizes lie around the 16-byte grain and the 256-byte limit for small blocks, with 0 and
  // 5000 as extremes.
  for (MEM_SIZE size : {0, 1, 15, 16, 17, 100, 255, 256, 257, 5000}) {
    SCOPED_TRACE(size);
    // One byte more often falls in the same size class: 101 and 100 both round up to 7 grains. The
    // zero-filled request then gets the block just filled with 0xAB, and must clear it and report
    // 100 as its size.
    void* dirty = MemAllocPtr(pool, size + 1, 0);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xAB, size + 1);
    EXPECT_TRUE(MemFreePtr(dirty));
    auto* p = static_cast<unsigned char*>(MemAllocPtr(pool, size, MEM_ZEROINIT));
    ASSERT_NE(p, nullptr);
    for (MEM_SIZE i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << "byte " << i;
    EXPECT_EQ(MemSizePtr(p), size);
    EXPECT_EQ(MemPoolCount(pool), 1);
    EXPECT_TRUE(MemPoolCheck(pool));
    EXPECT_FALSE(MemFreeFS(p)) << "a variable block is not a fixed-size block";
    EXPECT_TRUE(MemFreePtr(p));
  }
  // A fixed-size block and a variable block of the same size class do not pass for each other.
  void* f = MemAllocFS(fs);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(MemFreeFS(f));
  // A fixed-size pool also serves variable requests. Where spares are kept, this takes the block f
  // just left, as both are 40 bytes, and it must now count as a variable one.
  void* v = MemAllocPtr(fs, 40, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(MemFreeFS(v));
  EXPECT_TRUE(MemFreePtr(v));
  f = MemAllocFS(fs);
  EXPECT_FALSE(MemFreePtr(f));
  EXPECT_EQ(MemSizePtr(f), 40u);
  EXPECT_TRUE(MemPoolCheck(fs));
  EXPECT_TRUE(MemFreeFS(f));
  EXPECT_EQ(MemTestLiveBlocks(), live);
  EXPECT_TRUE(MemPoolFree(fs));
  EXPECT_TRUE(MemPoolFree(pool));
}

TEST(Pools, AllocationsFromFreedBlocksAreCountedAndCanFail) {
  MEM_POOL pool = MemPoolInit(0);
  for (int persist : {0, 1}) {
    SCOPED_TRACE(persist);
    // Leaves a spare of the size where spares are kept. A pending failure must bypass it, or the
    // request below would succeed.
    EXPECT_TRUE(MemFreePtr(MemAllocPtr(pool, 24, 0)));
    const unsigned long calls = MemTestAllocCalls();
    MemTestFailAfter(1, persist);
    EXPECT_EQ(MemAllocPtr(pool, 24, 0), nullptr);
    // A single failure is used up by the call above, so only the persistent round fails again.
    EXPECT_EQ(MemAllocPtr(pool, 24, 0) == nullptr, persist != 0);
    MemTestFailAfter(0, 0);
    // The failed request counts as a call as well.
    EXPECT_EQ(MemTestAllocCalls(), calls + 2);
    EXPECT_TRUE(MemPoolFree(pool));
    pool = MemPoolInit(0);
  }
  MemPoolFree(pool);
}

TEST(Pools, ShrinkGivesBackTheFreedBlocksAPoolKeeps) {
  MEM_POOL pool = MemPoolInit(0);
  constexpr int kBlocks = 200;
  constexpr MEM_SIZE kSize = 24;
  void* blocks[kBlocks];
  for (void*& b : blocks) ASSERT_NE(b = MemAllocPtr(pool, kSize, 0), nullptr);
  for (void* b : blocks) EXPECT_TRUE(MemFreePtr(b));
  EXPECT_EQ(MemPoolCount(pool), 0);
  EXPECT_TRUE(MemPoolCheck(pool));
  // At most 32 spares wait per size. A 24-byte block takes 2 grains plus its 48-byte header, 80
  // bytes in all, so at most 2560 bytes come back, against 200 * 24 = 4800.
  EXPECT_LT(MemPoolShrink(pool), kBlocks * kSize) << "a pool keeps only a few freed blocks";
  EXPECT_EQ(MemPoolShrink(pool), 0u);
  EXPECT_TRUE(MemPoolFree(pool));
}
