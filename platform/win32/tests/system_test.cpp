/*
 * Checks process-level calls against exact answers: environment variables, the tick count, the
 * version, short string helpers and the last error. State outlives a single call here, so order
 * matters: a variable is set, replaced and removed in turn, and the manual clock is switched off
 * before real time is measured.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(Environment, NamesIgnoreCaseAndBuffersFollowTheWindowsRule) {
  ASSERT_TRUE(SetEnvironmentVariableA("Zeb_Test_Var", "value"));
  char buffer[16];
  EXPECT_EQ(GetEnvironmentVariableA("ZEB_TEST_VAR", buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "value");
  // "value" and its zero need 6 bytes. A failed call counts the zero, while a successful one, as
  // above, does not.
  EXPECT_EQ(GetEnvironmentVariableA("zeb_test_var", buffer, 5), 6u);  // the size needed
  ASSERT_TRUE(SetEnvironmentVariableA("ZEB_TEST_VAR", "other"));   // replaces, keeps one variable
  // The C library compares names by case, so this shows that the first spelling survives a
  // replacement.
  EXPECT_STREQ(getenv("Zeb_Test_Var"), "other");
  EXPECT_EQ(getenv("ZEB_TEST_VAR"), nullptr);
  ASSERT_TRUE(SetEnvironmentVariableA("zeb_test_var", nullptr));
  EXPECT_EQ(GetEnvironmentVariableA("Zeb_Test_Var", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
  EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
  ASSERT_TRUE(SetEnvironmentVariableA("ZEB_EMPTY", ""));
  EXPECT_EQ(GetEnvironmentVariableA("ZEB_EMPTY", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));  // present and empty
}

TEST(Clock, TheManualClockAdvancesOnlyWhenTold) {
  // The start lies 256 below 2^32, so sleeping 2000 carries the count past zero to 1744.
  w32_SetManualClock(1, 0xFFFFFF00u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
  Sleep(2000);  // returns at once
  EXPECT_EQ(GetTickCount(), 0xFFFFFF00u + 2000u);  // wraps at 2^32
  w32_AdvanceClock(5);
  EXPECT_EQ(GetTickCount(), 0xFFFFFF00u + 2005u);
  w32_SetManualClock(0, 0);
  DWORD start = GetTickCount();
  Sleep(20);
  // Unsigned subtraction gives the elapsed time even across a wrap.
  EXPECT_GE(GetTickCount() - start, 20u);
}

TEST(Version, IsAFixedNt4Answer) {
  DWORD v = GetVersion();
  EXPECT_EQ(v & 0xff, 4u);
  EXPECT_EQ(v >> 31, 0u);  // the NT family
  OSVERSIONINFOA info{};
  // The size field is still zero, and a call without a valid size is refused.
  EXPECT_FALSE(GetVersionExA(&info));
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwMajorVersion, 4u);
  EXPECT_EQ(info.dwBuildNumber, v >> 16);
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
}

TEST(Strings, CopyAndCompare) {
  char buffer[8];
  EXPECT_STREQ(lstrcpynA(buffer, "abcdefghij", 5), "abcd");
  EXPECT_STREQ(lstrcpyA(buffer, "xyz"), "xyz");
  EXPECT_EQ(lstrlenA(buffer), 3);
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrcmpiA("Keltools.INI", "keltools.ini"), 0);
  EXPECT_LT(lstrcmpiA("abc", "ABD"), 0);
  EXPECT_GT(lstrcmpiA("abcd", "ABC"), 0);
}

TEST(LastError, BelongsToTheThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD seen = 1;
  // The join comes before the check, so the write to seen is finished when it is read.
  std::thread([&] { seen = GetLastError(); }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
