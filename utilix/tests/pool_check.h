// Base fixture: every test must leave the memory manager's live block count where it found it.
#pragma once

#include <gtest/gtest.h>

#include "smartheap.h"

class PoolCheck : public ::testing::Test {
 protected:
  void SetUp() override { live_ = MemTestLiveBlocks(); }
  void TearDown() override {
    MemTestFailAfter(0, 0);
    EXPECT_EQ(MemTestLiveBlocks(), live_) << "blocks left allocated by the test";
  }

 private:
  long live_ = 0;
};
