#include "smartheap.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Pools, VariableBlocksAreCountedAndFreedWithTheirPool) {
  MEM_POOL pool = MemPoolInit(MEM_POOL_SHARED);
  ASSERT_NE(pool, nullptr);
  long live = MemTestLiveBlocks();
  void* a = MemAllocPtr(pool, 10, 0);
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
  std::memcpy(p, "abcdef", 7);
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
  EXPECT_FALSE(MemFreePtr(a)) << "a fixed-size block is not a variable block";
  EXPECT_TRUE(MemFreeFS(a));
  MEM_POOL plain = MemPoolInit(0);
  EXPECT_EQ(MemAllocFS(plain), nullptr) << "no block size set";
  MemPoolFree(plain);
  MemPoolFree(fs);
}

TEST(Pools, NthAllocationFailsOnceOrPersistently) {
  MEM_POOL pool = MemPoolInit(0);
  MemTestFailAfter(2, 0);
  void* a = MemAllocPtr(pool, 8, 0);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(MemAllocPtr(pool, 8, 0), nullptr);
  void* c = MemAllocPtr(pool, 8, 0);
  EXPECT_NE(c, nullptr) << "a single failure does not persist";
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
  EXPECT_EQ(MemPoolCount(nullptr), -1);
  alignas(16) unsigned char local[64] = {};
  EXPECT_FALSE(MemFreePtr(local + 32));
  EXPECT_FALSE(MemFreePtr(nullptr));
}
