/*
 * Exercises file name objects: building full paths, telling file types, finding files through a
 * search path, making temporary names, and testing for and deleting files. The fixture maps drives
 * C: and D: onto a scratch directory, so a file written through the host path "work/x" is seen by
 * the code under test as C:\work\x. Names come from zeb_MakeFileName and stay valid until
 * zeb_FreeFileName; the fixture collects them and frees them after each test. Many cases sit on
 * either side of the 259-character path limit or of a buffer size.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "errors.h"
#include "filename.h"
#include "test_files.h"

namespace {

using zebtest::TempDir;

// Drive C: and D: over a scratch directory; C:\work is the current directory, D: keeps \sub.
class FileNames : public ::testing::Test {
 protected:
  zebtest::PathState paths;  // made first, put back last
  TempDir dir;
  std::vector<FileName*> made;

  // The order matters. The directories must exist before the drives are mapped, and D:\sub is
  // entered before C:\work so that C: ends up as the current drive while D: still remembers \sub
  // for names such as "D:x".
  void SetUp() override {
    std::filesystem::create_directories(dir.path("work/fonts"));
    std::filesystem::create_directories(dir.path("d/sub"));
    ASSERT_EQ(w32_SetDrive('C', dir.root().c_str()), 0);
    ASSERT_EQ(w32_SetDrive('D', dir.path("d").c_str()), 0);
    ASSERT_TRUE(SetCurrentDirectoryA("D:\\sub"));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\work"));
  }
  void TearDown() override {
    for (FileName* n : made) zeb_FreeFileName(n);
  }
  // Keeps the name for TearDown. A refused path returns null and is not recorded, so tests can
  // check for the refusal directly.
  FileName* make(const std::string& path) {
    FileName* n = zeb_MakeFileName(path.c_str());
    if (n) made.push_back(n);
    return n;
  }
  void file(const std::string& leaf, const std::string& contents) { dir.write(leaf, contents); }
};

TEST_F(FileNames, NormalisationFollowsDrivesAndCurrentDirectories) {
  // 3 + 256 = 259 characters, the longest path accepted. The row with one more is refused.
  const std::string long259 = "C:\\" + std::string(256, 'x');
  struct Case {
    std::string in;
    const char* path;  // null: fails
    const char* extension;
  };
  // The extension is the part after the last dot of the last component, and only if it is short:
  // "c" and "dwg" count, "tile" does not, and the dot in "dir.dwg\name" is ignored. The 252
  // letters fail because "c:\work\" adds 8, which makes 260.
  const Case cases[] = {
      {"drawing.dwg", "c:\\work\\drawing.dwg", "dwg"},  // the current drive's letter in lower case
      {"C:drawing.dwg", "C:\\work\\drawing.dwg", "dwg"},
      {"D:x/y.shx", "D:\\sub\\x\\y.shx", "shx"},
      {"C:/a/b.dxf", "C:\\a\\b.dxf", "dxf"},
      {"\\\\srv\\share/x.dwg", "\\\\srv\\share\\x.dwg", "dwg"},
      {"//srv/share", "\\\\srv\\share\\", ""},
      {"\\a\\b.dwg", "c:\\a\\b.dwg", "dwg"},
      {"a\\.\\..\\b.c", "c:\\work\\a\\.\\..\\b.c", "c"},  // dot components are kept as given
      {"name.tile", "c:\\work\\name.tile", ""},
      {"name.", "c:\\work\\name.", ""},
      {"dir.dwg\\name", "c:\\work\\dir.dwg\\name", ""},
      {"Q:\\x.dwg", "Q:\\x.dwg", "dwg"},  // rooted: no current directory needed
      {"Q:x.dwg", nullptr, ""},            // relative on an unmapped drive
      {long259, long259.c_str(), ""},
      {long259 + "x", nullptr, ""},
      {std::string(252, 'y'), nullptr, ""},  // fits alone, not below the current directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    FileName* n = make(c.in);
    if (c.path == nullptr) {
      EXPECT_EQ(n, nullptr);
      continue;
    }
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(n->path, c.path);
    EXPECT_STREQ(n->extension, c.extension);
    // Making a name leaves the type field at 0. zeb_GetFileType can still answer from the
    // extension, as the later tests show.
    EXPECT_EQ(n->type, 0);
  }
}

// With a share as the current directory, a leading backslash means the root of the share, not of a
// drive. "C:x" still uses the directory remembered for C:, here \work.
TEST_F(FileNames, RelativeNamesUnderANetworkCurrentDirectory) {
  std::filesystem::create_directories(dir.path("share/w"));
  ASSERT_EQ(w32_SetShare("srv", "share", dir.path("share").c_str()), 0);
  ASSERT_TRUE(SetCurrentDirectoryA("\\\\srv\\share\\w"));
  const std::pair<const char*, const char*> cases[] = {
      {"x.dwg", "\\\\srv\\share\\w\\x.dwg"}, {"\\y\\x.dwg", "\\\\srv\\share\\y\\x.dwg"}, {"C:x", "C:\\work\\x"}};
  for (const auto& [in, path] : cases) {
    FileName* n = make(in);
    ASSERT_NE(n, nullptr) << in;
    EXPECT_STREQ(n->path, path);
  }
}

TEST_F(FileNames, PointersOutsideTheRegistryAreRefused) {
  // A look-alike on the stack with plausible contents: offset 10 is where "dwg" starts in the
  // path. It must be refused all the same, so matching contents are not enough to be accepted.
  FileName forged{};
  std::strcpy(forged.path, "c:\\work\\x.dwg");
  forged.extension = forged.path + 10;
  FileName* freed = make("x.dwg");
  // Removed from the list before it is freed, so TearDown does not come across a dead pointer.
  made.pop_back();
  zeb_FreeFileName(freed);
  for (FileName* n : {&forged, freed, static_cast<FileName*>(nullptr)}) {
    char buffer[300];
    EXPECT_EQ(zeb_IsFileName(n), 0);
    EXPECT_EQ(zeb_GetFileType(n), -1);
    EXPECT_EQ(zeb_FileTypeEntry(n), nullptr);
    EXPECT_EQ(zeb_NormalizePath(n, "y"), 0);
    EXPECT_EQ(zeb_CopyFileName(n), nullptr);
    EXPECT_EQ(zeb_CopyFilePath(n, buffer, sizeof buffer), 0);
    EXPECT_EQ(zeb_FileExists(n), 0);
    EXPECT_EQ(zeb_DetectFileType(n), 0);
    EXPECT_EQ(zeb_MakeTempName(n, "t?"), nullptr);
    zeb_FreeFileName(n);  // left alone
  }
  EXPECT_STREQ(forged.path, "c:\\work\\x.dwg");
}

// Contents decide before the extension: DXF text in x.dwg gives 4, and a drawing in x.dxf gives 1.
// The extension still separates two kinds with the same start, as x.bak with "AC1004" gives 2 and
// not 1. Contents that match nothing give -2.
TEST_F(FileNames, TypeDetectionByContents) {
  // The length is passed explicitly because the data ends in a zero byte, which a plain C string
  // would lose: 18 letters and spaces, then CR, LF, 1A and 00 make 22.
  const std::string binaryDxf("AutoCAD Binary DXF\r\n\x1a\0", 22);
  struct Case {
    const char* leaf;
    std::string contents;
    int32_t type;
    int32_t lastError;  // left by the ASCII DXF test, 0 = untouched
  };
  const Case cases[] = {
      {"x.txt", "AC1009\0\0", 1, 0},
      {"x.txt", "0\r\nSECTION\r\n  2\r\nHEADER\r\n", 4, 0},
      {"x.dxf", "  0\nSECTION\n", 4, 0},
      {"x.dxf", "999\nmade by hand\n0\nSECTIONS\n", 4, 0},
      {"x.dxf", "AC1009 drawing", 1, 8},  // a drawing named as DXF; the DXF test met the end
      {"x.dwg", "0\nSECTION\n", 4, 0},
      {"x.DWG", "AC1012", 1, 0},
      {"x.bak", "AC1004", 2, 0},
      {"x.dxf", binaryDxf, 4, 0},
      {"f.txt", "AutoCAD-86 shapes 1.0\r\n\x1a", 8, 0},
      {"f.shx", "AutoCAD-86 bigfont 1.0\r\n\x1a", 8, 0},
      {"e.txt", "", -2, 8},
      {"x.txt", "1100\nSECTION\n", -2, 35},
      {"x.dxf", "0\nSECTON\n", -2, 0},
      {"x.dwg", "AC2", -2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.leaf << " \"" << c.contents << '"');
    file(std::string("work/") + c.leaf, c.contents);
    FileName* n = make(c.leaf);
    // Cleared for each row, so the error read below comes from this row and not from an earlier
    // one.
    zeb_SetGlobalError(0);
    zeb_DetectFileType(n);
    EXPECT_EQ(zeb_GetFileType(n), c.type);
    EXPECT_EQ(zeb_IsFileType(n, c.type), 1);
    EXPECT_EQ(ZEB_GetError(nullptr), c.lastError);
  }
  FileName* missing = make("missing.dxf");
  EXPECT_EQ(zeb_DetectFileType(missing), 0);
  EXPECT_EQ(zeb_GetFileType(missing), 4);  // by its extension only
  std::filesystem::create_directories(dir.path("work/folder.dwg"));
  EXPECT_EQ(zeb_DetectFileType(make("folder.dwg")), 0);
}

TEST_F(FileNames, TypesByExtensionAndDefaultExtensions) {
  struct Case {
    const char* in;
    int32_t typeByExtension;
    int32_t set;          // type given before adding the extension
    const char* withExtension;
  };
  // The type that was set picks the extension, which replaces an existing one: "a.txt" with type 4
  // becomes a.dxf, and "a.DwG" is rewritten in lower case. Type -2 has no extension to add, so
  // "b.shx" stays as it is.
  const Case cases[] = {
      {"a.DwG", 1, 1, "c:\\work\\a.dwg"},  {"a", 0, 8, "c:\\work\\a.shx"},
      {"a.txt", 0, 4, "c:\\work\\a.dxf"},  {"b.shx", 8, -2, "c:\\work\\b.shx"},
      {"c.Bak", 2, 2, "c:\\work\\c.bak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    FileName* n = make(c.in);
    EXPECT_EQ(zeb_GetFileType(n), c.typeByExtension);
    EXPECT_EQ(zeb_SetFileType(n, c.set), 1);
    zeb_AddDefaultExtension(n);
    EXPECT_STREQ(n->path, c.withExtension);
  }
  FileName* n = make("a.dwg");
  // Refused type numbers must leave the earlier answer alone, which the next check confirms.
  for (int32_t id : {0, 3, 5, -1}) EXPECT_EQ(zeb_SetFileType(n, id), 0) << id;
  EXPECT_EQ(zeb_GetFileType(n), 1);
  // The 259-character limit holds: a name that would grow past it keeps its form.
  FileName* full = make("C:\\" + std::string(253, 'n'));
  zeb_SetFileType(full, 1);
  // 256 characters plus the 4 of ".dwg" would make 260, so the call returns 0 and the path is
  // untouched.
  EXPECT_EQ(zeb_AddDefaultExtension(full), 0);
  EXPECT_EQ(std::strlen(full->path), 256u);
  // One letter less: 255 + 4 = 259 just fits.
  FileName* fits = make("C:\\" + std::string(252, 'n'));
  zeb_SetFileType(fits, 1);
  EXPECT_EQ(zeb_AddDefaultExtension(fits), 1);
  EXPECT_EQ(std::strlen(fits->path), 259u);
}

TEST_F(FileNames, PathPartsAndCopiesRespectBufferSizes) {
  FileName* n = make("C:\\work\\plan.dwg");
  const size_t length = std::strlen(n->path);
  char buffer[300];
  // Sizes include the terminating zero. The path has 16 characters, so 16 is too small and 17 is
  // enough; the directory "C:\work\" has 8 and needs 9.
  EXPECT_EQ(zeb_CopyFilePath(n, buffer, static_cast<int32_t>(length)), 0);
  EXPECT_EQ(zeb_CopyFilePath(n, buffer, static_cast<int32_t>(length + 1)), 1);
  EXPECT_STREQ(buffer, "C:\\work\\plan.dwg");
  EXPECT_EQ(zeb_GetFileDirectory(n, buffer, 8), 0);
  EXPECT_EQ(zeb_GetFileDirectory(n, buffer, 9), 1);
  EXPECT_STREQ(buffer, "C:\\work\\");

  FileName* copy = zeb_CopyFileName(n);
  made.push_back(copy);
  EXPECT_EQ(zeb_ReplaceFileNamePart(copy, "other.shx"), 1);
  EXPECT_STREQ(copy->path, "C:\\work\\other.shx");
  // The copy's extension has to point into its own path. The checks on the original show that
  // changing the copy does not reach it.
  EXPECT_STREQ(copy->extension, "shx");
  EXPECT_STREQ(n->path, "C:\\work\\plan.dwg");
  EXPECT_STREQ(n->extension, "dwg");
  EXPECT_EQ(zeb_ReplaceFileNamePart(copy, std::string(252, 'z').c_str()), 0);
  EXPECT_STREQ(copy->path, "C:\\work\\other.shx");

  struct Join {
    const char* directory;
    const char* name;
    int32_t size;
    const char* joined;  // null: refused, directory unchanged
  };
  // A separator is added only if the directory is not empty and does not already end in one, and a
  // forward slash counts as one. "c:\d\x" has 6 characters, so size 6 is refused and size 7 works.
  const Join joins[] = {{"c:\\d", "x", 260, "c:\\d\\x"}, {"c:\\d\\", "x", 260, "c:\\d\\x"},
                        {"c:/d/", "x", 260, "c:/d/x"},   {"", "x", 260, "x"},
                        {"c:\\d", "x", 6, nullptr},     {"c:\\d", "x", 7, "c:\\d\\x"}};
  for (const Join& j : joins) {
    char directory[300];
    std::strcpy(directory, j.directory);
    EXPECT_EQ(zeb_JoinPath(directory, j.size, j.name), j.joined ? 1 : 0) << j.directory;
    EXPECT_STREQ(directory, j.joined ? j.joined : j.directory);
  }
  char longDirectory[300];
  std::strcpy(longDirectory, ("c:\\" + std::string(250, 'd')).c_str());
  EXPECT_EQ(zeb_JoinPath(longDirectory, sizeof longDirectory, "name.shx"), 0);  // past 259 characters
}

struct IteratorLog {
  std::vector<std::string> directories;  // delivered in turn
  std::vector<int32_t> states;           // states it was called with
};

// Stands in for the caller's directory iterator and logs the states it is called with. State 0
// opens it and returns 1, later calls deliver one directory each and return 2 or 3, a return of 4
// means there are no more, and a call with state 4 closes it.
int32_t fakeIterator(int32_t state, void** slot, char* directory, int32_t size, void* start1, void*) {
  auto* log = static_cast<IteratorLog*>(start1);
  log->states.push_back(state);
  if (state == 0) {
    *slot = log;
    return 1;
  }
  if (state == 4) {
    *slot = nullptr;
    return 5;
  }
  // The log already holds the opening call and the current one, so subtracting 2 gives 0 for the
  // first directory.
  std::size_t index = log->states.size() - 2;
  if (index >= log->directories.size()) return 4;
  std::strncpy(directory, log->directories[index].c_str(), static_cast<std::size_t>(size));
  return index == 0 ? 2 : 3;
}

// The expected states show how far the search went. "romans" is found in the second directory, so
// the states are 0, 1, 2 and then 4: the iterator is closed even when the search stops early. In
// the "txt" row an overlong and an empty directory are passed over without ending the search.
TEST_F(FileNames, FindFileTriesTheNameTheBareNameThenEachDirectory) {
  file("work/simplex.shx", "font");
  file("d/sub/romans.shx", "font");
  file("fonts2/txt.shx", "font");
  struct Case {
    const char* name;
    std::vector<std::string> directories;
    const char* found;  // null: none
    std::vector<int32_t> states;
  };
  const std::string tooLong = "C:\\" + std::string(253, 'l');  // joined: 260 characters
  const Case cases[] = {
      {"fonts\\simplex", {}, "c:\\work\\simplex.shx", {}},
      {"C:\\work\\simplex.shx", {}, "C:\\work\\simplex.shx", {}},
      {"x:\\elsewhere\\romans", {"C:\\none", "D:\\sub"}, "D:\\sub\\romans.shx", {0, 1, 2, 4}},
      {"txt", {tooLong, "", "C:/fonts2"}, "C:\\fonts2\\txt.shx", {0, 1, 2, 3, 4}},
      {"absent", {"C:\\none"}, nullptr, {0, 1, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IteratorLog log{c.directories, {}};
    FileName* n = zeb_FindFile(c.name, kFileTypeShx, c.states.empty() ? nullptr : fakeIterator, &log, nullptr);
    if (c.found) {
      ASSERT_NE(n, nullptr);
      EXPECT_STREQ(n->path, c.found);
      EXPECT_EQ(zeb_IsFileName(n), 1);
      zeb_FreeFileName(n);
    } else {
      EXPECT_EQ(n, nullptr);
    }
    EXPECT_EQ(log.states, c.states);
  }
}

// The run time's unseeded sequence, which names temporary files the same way in every process.
std::string expectedTempName(const std::string& pattern, unsigned& seed) {
  std::string name = pattern;
  for (char& c : name) {
    if (c != '?') continue;
    // The seed is taken by reference so that successive names continue one sequence. From seed 1
    // the first step gives 2745024; shifted right by 16 that is 41, and 41 % 26 = 15 selects 'P'.
    seed = seed * 214013u + 2531011u;
    c = static_cast<char>('A' + ((seed >> 16) & 0x7fff) % 26);
  }
  return name;
}

TEST_F(FileNames, TempNamesSkipExistingNamesAndTruncateNothing) {
  unsigned seed = 1;
  const std::string first = expectedTempName("$ZEB????.ent", seed);
  const std::string second = expectedTempName("$ZEB????.ent", seed);
  const std::string third = expectedTempName("$ZEB????.ent", seed);
  file("work/" + first, "keep");
  // The second name is taken by a link without a target. A check that follows links would call
  // this name free, and creating the file would then write through the link, so the third name is
  // expected.
  std::filesystem::create_symlink(dir.path("through-link.txt"), dir.path("work/" + second));  // dangling

  FileName* output = make("C:\\work\\out.dwg");
  FileName* temp = zeb_MakeTempName(output, "$ZEB????.ent");
  ASSERT_NE(temp, nullptr);
  made.push_back(temp);
  EXPECT_EQ(std::string(temp->path), "C:\\work\\" + third);
  EXPECT_STREQ(temp->extension, "ent");
  EXPECT_EQ(testsupport::readFile(dir.path("work/" + first)), "keep");
  EXPECT_FALSE(std::filesystem::exists(dir.path("through-link.txt")));  // the link was not followed
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path("work/" + third)));  // the name is taken
  EXPECT_STREQ(output->path, "C:\\work\\out.dwg");

  // Without a '?' each attempt yields the same name, so the search must give up instead of
  // looping, and the existing file must keep its contents.
  file("work/$FIXED", "fixed");
  EXPECT_EQ(zeb_MakeTempName(output, "$FIXED"), nullptr);  // 100 names that all exist
  EXPECT_EQ(testsupport::readFile(dir.path("work/$FIXED")), "fixed");
  FileName* nowhere = make("C:\\missing\\out.dwg");
  EXPECT_EQ(zeb_MakeTempName(nowhere, "t???"), nullptr);
  EXPECT_EQ(zeb_MakeTempName(output, std::string(260, '?').c_str()), nullptr);
}

TEST_F(FileNames, ExistenceAndDeletion) {
  file("work/here.dwg", "x");
  FileName* here = make("HERE.DWG");  // found whatever the case of its letters
  FileName* folder = make("C:\\work\\fonts");
  EXPECT_EQ(zeb_FileExists(here), 1);
  EXPECT_EQ(zeb_FileExists(folder), 0);  // a directory is not a file
  // Deletes the file on disk, not the name object, which stays usable for the checks below and is
  // freed by TearDown. A second delete returns 0 because the file is gone.
  EXPECT_EQ(zeb_DeleteFile(here), 1);
  EXPECT_EQ(zeb_FileExists(here), 0);
  EXPECT_EQ(zeb_DeleteFile(here), 0);
}

}  // namespace
