/*
 * Checks how Windows names become full Windows names and how those become Linux paths. The fixture
 * maps C:, D: and one network share to separate scratch folders and gives both drives a current
 * directory. Two helpers turn a failed call into "<fail N>" with the last error, so tables can
 * hold good and bad names side by side as plain strings. Tests that change drives or directories
 * run their steps in order, since each builds on the state left by the one before.
 */
#include <windows.h>

#include <optional>
#include <string>

#include "scratch.h"

namespace {

// GetFullPathNameA answers 0 on failure and the size it needs when the buffer is too small.
// Neither leaves a usable name, so both come back as the fail string.
std::string Full(const char* path) {
  char buffer[MAX_PATH];
  DWORD n = GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
  return n == 0 || n >= sizeof buffer ? "<fail " + std::to_string(GetLastError()) + ">" : buffer;
}

// The buffer is larger than MAX_PATH because a Linux path includes the scratch folder in front and
// may be longer than the Windows name.
std::string Native(const char* path) {
  char buffer[1024];
  return w32_LinuxPath(path, buffer, sizeof buffer) < 0 ? "<fail " + std::to_string(GetLastError()) + ">" : buffer;
}

class PathModel : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    MakeDir("c/work/Sub");
    MakeDir("c/other");
    MakeDir("d/data");
    MakeFile("c/work/Drawing.DWG");
    MakeFile("d/data/Plan.dxf");
    MakeDir("share/Docs");
    ASSERT_EQ(w32_SetDrive('C', At("c").c_str()), 0);
    ASSERT_EQ(w32_SetDrive('d', At("d").c_str()), 0);
    ASSERT_EQ(w32_SetShare("srv", "Share", At("share").c_str()), 0);
    // D: is visited first only to give it a current directory, which it keeps after the move to
    // C:. The tests of "D:plan.dxf" depend on it.
    ASSERT_TRUE(SetCurrentDirectoryA("D:\\data"));
    ASSERT_TRUE(SetCurrentDirectoryA("c:\\work"));  // C: is now the current drive
  }
};

TEST_F(PathModel, FullNamesFollowTheDriveAndItsCurrentDirectory) {
  // MAX_PATH is 260 with the terminator, so 3 + 256 = 259 characters just fit and one more fails.
  std::string long260 = "C:\\" + std::string(256, 'x');  // 259 characters in all
  // "C:\work\" adds 8 characters in front, and 8 + 252 = 260 is one too many.
  std::string relativeTooLong(252, 'y');  // fits alone, not below the current directory
  // Among the failures, 206 is a name that is too long, 123 a character not allowed there, 161 a
  // server without a share and 3 an empty name.
  struct Case {
    std::string in, full;
  } cases[] = {
      {"drawing.dwg", "C:\\work\\drawing.dwg"},
      {"C:drawing.dwg", "C:\\work\\drawing.dwg"},
      {"D:plan.dxf", "D:\\data\\plan.dxf"},  // each drive keeps its own current directory
      {"E:x", "E:\\x"},                      // an unmapped drive is still a name
      {"C:/a/b.dxf", "C:\\a\\b.dxf"},
      {"\\a\\b.dwg", "C:\\a\\b.dwg"},
      {"..\\other\\.\\x", "C:\\other\\x"},
      {"C:\\..\\..\\x", "C:\\x"},  // ".." stops at the root
      {"a//b\\\\c", "C:\\work\\a\\b\\c"},
      {"sub\\", "C:\\work\\sub\\"},
      {"\\\\srv\\share/x.dwg", "\\\\srv\\share\\x.dwg"},
      {"//srv/share", "\\\\srv\\share"},
      {"\\\\srv\\share\\", "\\\\srv\\share\\"},
      {long260.substr(0, 259), long260.substr(0, 259)},
      {long260 + "x", "<fail 206>"},
      {relativeTooLong, "<fail 206>"},
      {"", "<fail 3>"},
      {"a*b", "<fail 123>"},
      {"\"C:\\x.txt\"", "<fail 123>"},
      {"C:\\a:b", "<fail 123>"},
      {"\\\\srv", "<fail 161>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Full(c.in.c_str()), c.full) << c.in;
}

TEST_F(PathModel, ExistingNamesAreFoundIgnoringCase) {
  // Each part of the path takes the spelling found on disk. Below a missing folder nothing can be
  // matched, so "Drawing.dwg" stays as given there. E: fails here although it has a full name,
  // since only the Linux path needs a mapping.
  struct Case {
    const char* in;
    std::string native;
  } cases[] = {
      {"drawing.dwg", At("c/work/Drawing.DWG")},
      {"C:\\WORK\\SUB\\New.txt", At("c/work/Sub/New.txt")},    // a new last name stays as given
      {"c:\\work\\missing\\Drawing.dwg", At("c/work/missing/Drawing.dwg")},
      {"D:PLAN.DXF", At("d/data/Plan.dxf")},
      {"\\\\SRV\\share\\docs\\a", At("share/Docs/a")},
      {"\\\\srv\\other\\a", "<fail 53>"},  // shares not mapped are refused
      {"E:\\x", "<fail 3>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Native(c.in), c.native) << c.in;
  std::string plain = At("C/WORK/drawing.dwg");  // a Linux path is matched the same way
  EXPECT_EQ(Native(plain.c_str()), At("c/work/Drawing.DWG"));
}

TEST_F(PathModel, AnExactNameWinsOverOthersThatDifferInCase) {
  // Now two files differ only in case, which Linux allows.
  MakeFile("c/work/drawing.dwg");
  EXPECT_EQ(Native("drawing.dwg"), At("c/work/drawing.dwg"));
  // Neither file matches exactly, so the first in byte order wins: "D" comes before "d".
  EXPECT_EQ(Native("DRAWING.dwg"), At("c/work/Drawing.DWG"));  // first in byte order
}

TEST_F(PathModel, CurrentDirectoryAndDriveMoveTogether) {
  char buffer[MAX_PATH];
  // On success the length leaves out the terminator, 7 for "C:\work". The size asked for when the
  // buffer is too small includes it, hence 8 below.
  ASSERT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 7u);
  EXPECT_STREQ(buffer, "C:\\work");
  EXPECT_EQ(GetCurrentDirectoryA(3, buffer), 8u);  // too small: the size needed
  // Drives count from 1 for A:, so C: is 3 and D: is 4.
  EXPECT_EQ(_getdrive(), 3);
  // A bare drive goes back to the directory last used on it, here D:\data, not to its root.
  ASSERT_TRUE(SetCurrentDirectoryA("d:"));
  EXPECT_EQ(_getdrive(), 4);
  EXPECT_EQ(Full("x"), "D:\\data\\x");
  // Asks for the directory of C: while D: is current.
  EXPECT_STREQ(_getdcwd(3, buffer, sizeof buffer), "C:\\work");
  ASSERT_EQ(_chdrive(3), 0);
  EXPECT_STREQ(_getcwd(buffer, sizeof buffer), "C:\\work");
  EXPECT_EQ(_getcwd(buffer, 4), nullptr);
  EXPECT_EQ(_chdrive(5), -1);  // E: is not mapped

  EXPECT_FALSE(SetCurrentDirectoryA("C:\\work\\Drawing.dwg"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(SetCurrentDirectoryA("C:\\nowhere"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // With a share as current directory there is no current drive, hence 0. The share takes the
  // place of the root for "\a.txt", while "C:" still remembers its own directory.
  ASSERT_TRUE(SetCurrentDirectoryA("\\\\srv\\share\\docs"));
  EXPECT_EQ(_getdrive(), 0);
  EXPECT_EQ(Full("a.txt"), "\\\\srv\\share\\docs\\a.txt");
  EXPECT_EQ(Full("\\a.txt"), "\\\\srv\\share\\a.txt");
  EXPECT_EQ(Full("C:a.txt"), "C:\\work\\a.txt");
}

TEST_F(PathModel, RemappingADriveSendsItToItsRoot) {
  // The old current directory \work may not exist under the new folder, so C: starts again at its
  // root.
  ASSERT_EQ(w32_SetDrive('C', At("c/other").c_str()), 0);
  EXPECT_EQ(Full("x"), "C:\\x");
  EXPECT_EQ(Native("x"), At("c/other/x"));
  // A null folder removes the mapping, and names on C: then have no Linux path.
  ASSERT_EQ(w32_SetDrive('C', nullptr), 0);
  EXPECT_EQ(Native("x"), "<fail 3>");
}

TEST_F(PathModel, FilePartPointsAtTheLastName) {
  char buffer[MAX_PATH];
  char* part = nullptr;
  ASSERT_GT(GetFullPathNameA("sub\\name.dwg", sizeof buffer, buffer, &part), 0u);
  EXPECT_STREQ(part, "name.dwg");
  // A name ending in a backslash has no last part, so the pointer is set to null and does not keep
  // its earlier value.
  ASSERT_GT(GetFullPathNameA("sub\\", sizeof buffer, buffer, &part), 0u);
  EXPECT_EQ(part, nullptr);
  // "C:\work\name.dwg" has 16 characters, and the terminator makes 17.
  EXPECT_EQ(GetFullPathNameA("name.dwg", 5, buffer, &part), 17u);  // the size needed, with terminator
}

// An environment variable put back as the test found it when the test ends.
class SavedVariable {
 public:
  // The value is copied because a later setenv may invalidate what getenv returned. The name is
  // kept only as a pointer and must outlive the object. An unset variable stays apart from an
  // empty one, so the destructor knows whether to set or to unset.
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* v = getenv(name)) value_ = v;
  }
  ~SavedVariable() {
    if (value_)
      setenv(name_, value_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

TEST_F(PathModel, TempAndWindowsDirectoriesAreWindowsPaths) {
  // The later tests' temporary folders are made where TMP points.
  SavedVariable tmp("TMP"), windows("ZEB_WINDOWS_DIR");
  char buffer[MAX_PATH];
  // The variable holds a Linux path, and the answer is its Windows name under C: with a closing
  // backslash.
  setenv("TMP", At("c/other").c_str(), 1);
  ASSERT_GT(GetTempPathA(sizeof buffer, buffer), 0u);
  EXPECT_STREQ(buffer, "C:\\other\\");
  // Clears a directory set by an earlier call, which would otherwise hide the variable.
  w32_SetWindowsDirectory(nullptr);
  setenv("ZEB_WINDOWS_DIR", "D:\\data", 1);
  ASSERT_GT(GetWindowsDirectoryA(buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "D:\\data");
  w32_SetWindowsDirectory(At("c/work").c_str());  // the call wins over the variable
  ASSERT_GT(GetWindowsDirectoryA(buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "C:\\work");
}

}  // namespace
