// The command line a GUI program is started with and the tail its WinMain gets.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

TEST(UserStartup, TheTailSkipsTheProgramNameAndTheBlanksAfterIt) {
  struct Case {
    const char* line;
    const char* tail;
  } cases[] = {
      {"purgewait C:\\temp\\a.dwg", "C:\\temp\\a.dwg"},
      {"purgewait", ""},
      {"purgewait   ", ""},
      {"", ""},
      {"purgewait \t  file", "file"},
      {"purgewait C:\\My Files\\a b.dwg", "C:\\My Files\\a b.dwg"},  // blanks belong to the path
      {"purgewait \"C:\\a b.dwg\"", "\"C:\\a b.dwg\""},              // quotes are kept
      {"\"C:\\Program Files\\purgewait.exe\" x.dwg", "x.dwg"},
      {"\"C:\\Program Files\\purgewait.exe\"x.dwg", "x.dwg"},       // the name ends at its quote
      {"\"unterminated name x.dwg", ""},
      {"C:\\prog\"ram x.dwg", "x.dwg"},                              // a later quote does not open a name
      {"purgewait\x01\x1f" "file ", "file "},                        // 1 to 32 all count as blanks
  };
  for (const Case& c : cases) {
    // The function takes writable text, so each case gets its own copy, which lives until the tail
    // has been compared.
    std::string line = c.line;
    EXPECT_STREQ(w32_CommandLineTail(line.data()), c.tail) << '[' << c.line << ']';
  }
  // Null stays null, unlike an empty line, which gives an empty tail.
  EXPECT_EQ(w32_CommandLineTail(nullptr), nullptr);
}

// Only a program name that is empty or holds a blank gains quotes. Arguments are joined by single
// blanks as they are, so a path split at its blank becomes whole again.
TEST(UserStartup, TheCommandLineIsRebuiltFromTheArgumentsWithTheirQuotes) {
  struct Case {
    std::vector<std::string> argv;
    const char* line;
  } cases[] = {
      {{"purgewait", "/tmp/a.dwg"}, "purgewait /tmp/a.dwg"},
      {{"purgewait", "/tmp/my", "file.dwg"}, "purgewait /tmp/my file.dwg"},
      {{"purgewait", "\"/tmp/a.dwg\""}, "purgewait \"/tmp/a.dwg\""},
      {{"/opt/my tools/purgewait", "x"}, "\"/opt/my tools/purgewait\" x"},
      {{"", "x"}, "\"\" x"},
      {{"purgewait"}, "purgewait"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
    char line[128];
    EXPECT_EQ(w32_BuildCommandLine(int(argv.size()), argv.data(), line, sizeof line),
              int(std::string(c.line).size()));
    EXPECT_STREQ(line, c.line);
  }
  char* argv[] = {const_cast<char*>("purgewait"), const_cast<char*>("abcdef")};
  char small[8];
  // The full line has 16 characters. The buffer takes 7 and the ending zero, and the result counts
  // what was stored, not what was needed.
  EXPECT_EQ(w32_BuildCommandLine(2, argv, small, sizeof small), 7);
  EXPECT_STREQ(small, "purgewa");
}

namespace {
std::string tailSeen;
// The result is 17 only when there is an instance and no previous one, so the exit code checks
// both handles.
int Main(HINSTANCE instance, HINSTANCE previous, LPSTR tail, int) {
  tailSeen = tail;
  return instance && !previous ? 17 : 0;
}
}  // namespace

TEST(UserStartup, WinMainGetsTheTailAndItsResultIsTheExitCode) {
  char* argv[] = {const_cast<char*>("/opt/my tools/purgewait"), const_cast<char*>("C:\\a"),
                  const_cast<char*>("b.dwg")};
  EXPECT_EQ(w32_RunWinMain(3, argv, Main), 17);
  // The blank in "my tools" puts the name in quotes, the tail starts after the closing one, and
  // the last two arguments come back as one path.
  EXPECT_EQ(tailSeen, "C:\\a b.dwg");
}
