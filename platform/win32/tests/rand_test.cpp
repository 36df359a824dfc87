#include <windows.h>

#include <gtest/gtest.h>

TEST(CrtRand, UnseededSequenceMatchesTheRunTime) {
  // The first values of the run time's sequence from seed 1.
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int v : expected) EXPECT_EQ(w32_rand(), v);
  w32_srand(1);
  EXPECT_EQ(w32_rand(), 41);
}
