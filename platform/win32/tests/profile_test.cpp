#include <windows.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"

namespace {

class Profile : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    w32_SetWindowsDirectory(root_.c_str());
  }
  std::string Get(const char* section, const char* key, const char* def = "dflt", DWORD size = 64,
                  const char* file = "tools.ini") {
    char buffer[256];
    DWORD n = GetPrivateProfileStringA(section, key, def, buffer, size, file);
    EXPECT_EQ(n, std::string(buffer).size());
    return buffer;
  }
};

const char kFile[] =
    "; settings\r\n"
    "[Place Block Parameters]\r\n"
    "Height=1234.567890\r\n"
    "  Width =  12.5  \r\n"
    "Quoted=\"  padded \"\r\n"
    "Empty=\r\n"
    "[place block parameters]\r\n"
    "Height=999\r\n"
    "Angle=7\r\n"
    "[Circular Pattern Parameters]\r\n"
    "Count=20\r\n"
    "Junk=abc\r\n"
    "Lead= 42x\r\n"
    "Negative=-5\r\n"
    "Hex=0x1F\r\n"
    "Interactive=TRUE\r\n";

TEST_F(Profile, ReadsTextsAsTheSettingsFilesNeedThem) {
  MakeFile("TOOLS.INI", kFile);  // the file itself is found ignoring case
  struct Case {
    const char *section, *key, *def;
    DWORD size;
    std::string value;
  } cases[] = {
      {"Place Block Parameters", "Height", "10.0", 10, "1234.5678"},  // cut to the buffer
      {"PLACE BLOCK PARAMETERS", "width", "10.0", 10, "12.5"},
      {"Place Block Parameters", "Quoted", "", 64, "  padded "},
      {"Place Block Parameters", "Empty", "10.0", 10, ""},    // present and empty: no default
      {"Place Block Parameters", "Angle", "0.0", 10, "0.0"},  // only the first section of a name counts
      {"Place Block Parameters", "Depth", "10.0  ", 10, "10.0"},  // the default loses its trailing blanks
      {"Draw Ellipse Parameters", "Angle", "0.0", 10, "0.0"},
      {"Circular Pattern Parameters", "Interactive", "FALSE", 10, "TRUE"},
      {"Circular Pattern Parameters", "Count", nullptr, 64, "20"},
      {"Nowhere", "Count", nullptr, 64, ""},
      {"Nowhere", "Count", "abc", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key, c.def, c.size), c.value) << c.section << "/" << c.key;
}

TEST_F(Profile, ReadsIntegers) {
  MakeFile("tools.ini", kFile);
  struct Case {
    const char* key;
    int def;
    UINT value;
  } cases[] = {
      {"Count", 1, 20}, {"Junk", 1, 0}, {"Lead", 1, 42}, {"Negative", 1, static_cast<UINT>(-5)},
      {"Hex", 1, 31},   {"Missing", 7, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileIntA("circular pattern parameters", c.key, c.def, "tools.ini"), c.value) << c.key;
  EXPECT_EQ(GetPrivateProfileIntA("Circular Pattern Parameters", "Count", 3, "absent.ini"), 3u);
}

TEST_F(Profile, ListsSectionsAndKeys) {
  MakeFile("tools.ini", kFile);
  char buffer[256];
  DWORD n = GetPrivateProfileStringA("Circular Pattern Parameters", nullptr, "", buffer, sizeof buffer, "tools.ini");
  EXPECT_EQ(std::string(buffer, n), std::string("Count\0Junk\0Lead\0Negative\0Hex\0Interactive\0", 41));
  EXPECT_EQ(buffer[n], '\0');
  n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, 30, "tools.ini");
  EXPECT_EQ(n, 28u);  // cut, and still ended by two zeros
  EXPECT_EQ(std::string(buffer, 30), std::string("Place Block Parameters\0place\0\0", 30));
}

TEST_F(Profile, WritesCreateReplaceAndKeepTheRest) {
  ASSERT_TRUE(WritePrivateProfileStringA("General Parameters", "Scale", "1.000000", "plot.ini"));
  EXPECT_EQ(Read("plot.ini"), "[General Parameters]\r\nScale=1.000000\r\n");

  MakeFile("tools.ini", "; keep me\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("a", "X", "10", "TOOLS.INI"));
  ASSERT_TRUE(WritePrivateProfileStringA("A", "w", "4", "tools.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("C", "v", "5", "tools.ini"));
  EXPECT_EQ(Read("tools.ini"), "; keep me\r\n[A]\r\nx=10\r\ny=2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n[C]\r\nv=5\r\n");
  EXPECT_EQ(Get("a", "w"), "4");

  ASSERT_TRUE(WritePrivateProfileStringA("A", "y", nullptr, "tools.ini"));   // removes the key
  ASSERT_TRUE(WritePrivateProfileStringA("b", nullptr, nullptr, "tools.ini"));  // removes the section
  ASSERT_TRUE(WritePrivateProfileStringA("Q", "q", nullptr, "tools.ini"));   // nothing to remove
  EXPECT_EQ(Read("tools.ini"), "; keep me\r\n[A]\r\nx=10\r\nw=4\r\n\r\n[C]\r\nv=5\r\n");

  MakeFile("unix.ini", "[S]\nk=1\n");  // a file with bare line feeds keeps them
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", "unix.ini"));
  EXPECT_EQ(Read("unix.ini"), "[S]\nk=2\n");
}

TEST_F(Profile, NamesWithADirectoryAreNotMovedToTheWindowsDirectory) {
  MakeDir("sub");
  ASSERT_EQ(w32_SetDrive('C', root_.c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", "C:\\SUB\\own.ini"));
  EXPECT_EQ(Read("sub/own.ini"), "[S]\r\nk=v\r\n");
  EXPECT_EQ(Get("S", "k", "", 64, "C:\\sub\\OWN.ini"), "v");
}

TEST_F(Profile, AReadOnlyFileIsNotWritten) {
  MakeFile("tools.ini", "[S]\r\nk=1\r\n");
  chmod(At("tools.ini").c_str(), 0444);
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", "tools.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Read("tools.ini"), "[S]\r\nk=1\r\n");
}

}  // namespace

namespace {

// The names a section listing gives, up to its closing empty name.
std::vector<std::string> SectionNames(const char* file) {
  char buffer[512];
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, file);
  std::vector<std::string> names;
  for (DWORD at = 0; at < n && buffer[at] != '\0'; at += static_cast<DWORD>(std::strlen(buffer + at)) + 1)
    names.push_back(buffer + at);
  return names;
}

}  // namespace

// Settings files are small: a large one, a device or a pipe is refused (the default is read, nothing
// is written), instead of being read without end.
TEST_F(Profile, LargeFilesAndFilesThatAreNoFilesAreRefused) {
  MakeFile("big.ini", "[s]\r\nk=v\r\n" + std::string(64 * 1024, '\n'));
  std::filesystem::create_symlink("/dev/zero", At("zero.ini"));
  ASSERT_EQ(mkfifo(At("pipe.ini").c_str(), 0600), 0);
  for (const char* file : {"big.ini", "zero.ini", "pipe.ini"}) {
    EXPECT_EQ(Get("s", "k", "dflt", 64, file), "dflt") << file;
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 7, file), 7u) << file;
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "w", file)) << file;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(At("zero.ini")));
  EXPECT_EQ(std::filesystem::file_size(At("big.ini")), 10u + 64 * 1024);
  // Up to the limit a file is read.
  MakeFile("full.ini", "[s]\r\nk=v\r\n" + std::string(64 * 1024 - 10, '\n'));
  EXPECT_EQ(Get("s", "k", "dflt", 64, "full.ini"), "v");
}

// A NUL, an empty section name and a byte-order mark are text like any other.
TEST_F(Profile, NulEmptyNamesAndByteOrderMarksAreText) {
  MakeFile("nul.ini", std::string("[ab\0cd]\r\nk=1\r\n[x]\r\nk=2\r\n", 24));
  EXPECT_EQ(SectionNames("nul.ini"), std::vector<std::string>{"x"});  // never listed as "ab" and "cd"
  EXPECT_EQ(Get("ab", "k", "dflt", 64, "nul.ini"), "dflt");
  MakeFile("empty.ini", "[]\r\na=1\r\n[s]\r\nb=2\r\n");
  EXPECT_EQ(SectionNames("empty.ini"), std::vector<std::string>{"s"});  // the list goes on past "[]"
  EXPECT_EQ(Get("", "a", "dflt", 64, "empty.ini"), "1");
  MakeFile("bom.ini", "\xEF\xBB\xBF[s]\r\nk=v\r\n");
  EXPECT_EQ(Get("s", "k", "dflt", 64, "bom.ini"), "v");
  EXPECT_EQ(SectionNames("bom.ini"), std::vector<std::string>{"s"});
  ASSERT_TRUE(WritePrivateProfileStringA("s", "n", "w", "bom.ini"));
  EXPECT_EQ(Read("bom.ini"), "\xEF\xBB\xBF[s]\r\nk=v\r\nn=w\r\n");  // the mark stays
}

// A settings file that is a link is written through: the file it names changes, the link stays.
TEST_F(Profile, AWriteThroughALinkReplacesTheFileItNames) {
  MakeDir("real");
  MakeFile("real/tools.ini", "[s]\r\nk=v\r\n");
  std::filesystem::create_symlink("real/tools.ini", At("link.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "new", "link.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(At("link.ini")));
  EXPECT_EQ(Read("real/tools.ini"), "[s]\r\nk=new\r\n");
  EXPECT_EQ(Get("s", "k", "dflt", 64, "link.ini"), "new");
  EXPECT_EQ(std::filesystem::directory_iterator(At("real"))->path().filename(), "tools.ini");  // no temporary left
}
