// After every test, the user part of the stand-in (windows, classes, queues, timers), its clock and its
// fault hooks are put back as a new process starts with them, so that a test never meets what an
// earlier test in the same process left: tests here make windows and classes freely.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

class FreshState : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    w32_ResetUser();
    w32_SetManualClock(0, 0);
    w32_ResetFileFaults();
    w32_ClearAnswers();
  }
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
  return true;
}();

}  // namespace
