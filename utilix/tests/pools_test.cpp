/*
 * Exercises the pool allocation calls on the default pool selected by null, on the shared
 * temporary pool and on pools a test creates itself. Handles and blocks pass from one call to the
 * next, so the order of calls matters. The fixture's count has to balance, so blocks are freed one
 * by one or go with their pool.
 */
#include <cstring>

#include "pool_check.h"
#include "utx_base.h"

using Pools = PoolCheck;

TEST_F(Pools, NullPoolMeansTheLibrarysDefaultPool) {
  auto* p = static_cast<unsigned char*>(MP_Calloc(4, 8, nullptr));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(p[i], 0);
  char* s = MP_Strdup("text", nullptr);
  EXPECT_STREQ(s, "text");
  EXPECT_TRUE(MP_CheckPool(nullptr));
  EXPECT_TRUE(MP_Free(s));
  EXPECT_TRUE(MP_Free(p));
  EXPECT_EQ(MP_Calloc(SIZE_MAX / 2, 4, nullptr), nullptr);  // count x size overflows
}

TEST_F(Pools, FreeingTheDefaultPoolTwiceThenAllocatingMakesANewOne) {
  void* stray = MP_Malloc(16, nullptr);  // goes with the pool
  ASSERT_NE(stray, nullptr);
  EXPECT_TRUE(MP_FreePool(nullptr));
  EXPECT_EQ(MP_FreePool(nullptr), 0);
  void* p = GrowMem(nullptr, 8);
  ASSERT_NE(p, nullptr);
  void* q = MEMCOUNT::operator new(8);
  ASSERT_NE(q, nullptr);
  MEMCOUNT::operator delete(q, 8);
  // Size 0 has to release the block, as p is freed nowhere else.
  GrowMem(p, 0);
}

TEST_F(Pools, TempPoolIsMadeOnceUntilReplaced) {
  MEM_POOL a = cTempMemPool::GetPool();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cTempMemPool::GetPool(), a);
  EXPECT_EQ(cTempMemPool::tmpMemPool, a);
  // GetPool stops answering the old pool after this call, so only the handle kept in a can still
  // free it.
  cTempMemPool::InitPool(32, 4096);
  MEM_POOL b = cTempMemPool::GetPool();
  EXPECT_NE(b, a);
  EXPECT_NE(b, nullptr);
  EXPECT_TRUE(MP_FreePool(a));  // the library keeps the replaced pool alive; its owner frees it
}

TEST_F(Pools, OwnPoolsAndFixedSizeBlocks) {
  MEM_POOL pool = MP_InitPool(10, 4096);
  ASSERT_NE(pool, nullptr);
  void* block = operator new(24, pool);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(MemPoolCount(pool), 1);
  // Growing from 24 to 100 bytes may move the block, so only the new pointer is used from here on.
  void* more = MP_Realloc(block, 100);
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(MP_Free(more));
  MEM_POOL fs = MP_InitPoolFS(12, 8);
  void* f = MP_MallocFS(fs);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(MP_FreeFS(f));
  MP_ShrinkPool(pool);
  EXPECT_TRUE(MP_FreePool(fs));
  EXPECT_TRUE(MP_FreePool(pool));
}
