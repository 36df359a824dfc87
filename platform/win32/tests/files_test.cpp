/*
 * Runs the Win32 file calls and their run-time library cousins against real files on a Linux disk.
 * The fixture maps drive C: to the scratch root and makes it current, so a bare name means the
 * same file to a Windows call as to the scratch helpers. Tests set up files and permission bits
 * from the Linux side, act through the Windows side, then compare the result, the error code and
 * what is left on disk. Windows names match ignoring case, while the helpers are given the
 * spelling on disk.
 */
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scratch.h"

namespace {

class Files : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    // The drive has to be mapped before "C:\" can become the current directory. A failed assertion
    // here stops the test body from running, so no test works outside the scratch root.
    ASSERT_EQ(w32_SetDrive('C', root_.c_str()), 0);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  }
  // Takes the write bits away with chmod, so tests that need a read-only file do not lean on
  // SetFileAttributesA, which has its own test.
  void MakeReadOnly(const std::string& rel) const { chmod(At(rel).c_str(), 0444); }
};

constexpr DWORD kMissing = INVALID_FILE_ATTRIBUTES;

TEST_F(Files, AttributesComeFromTheKindAndTheOwnersWriteBit) {
  MakeFile("plain.txt");
  MakeFile("locked.txt");
  MakeReadOnly("locked.txt");
  MakeDir("dir");
  MakeDir("lockeddir");
  chmod(At("lockeddir").c_str(), 0555);
  MakeFile("group.txt");
  // With 0464 only the group has a write bit. A check for any write bit at all would answer NORMAL
  // here, while the table expects READONLY.
  chmod(At("group.txt").c_str(), 0464);  // others may write, the owner may not
  // NORMAL stands only alone: a directory answers DIRECTORY, with READONLY added when its own
  // write bit is gone. A missing last name and a missing folder before it give different errors.
  struct Case {
    const char* name;
    DWORD attributes, error;
  } cases[] = {
      {"plain.txt", FILE_ATTRIBUTE_NORMAL, 0},
      {"C:\\PLAIN.TXT", FILE_ATTRIBUTE_NORMAL, 0},
      {"locked.txt", FILE_ATTRIBUTE_READONLY, 0},
      {"group.txt", FILE_ATTRIBUTE_READONLY, 0},
      {"dir", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"lockeddir\\", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY, 0},
      {"absent.txt", kMissing, ERROR_FILE_NOT_FOUND},
      {"nowhere\\absent.txt", kMissing, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // A success is expected to leave the last error at 0, so it is cleared before each row.
    // Otherwise a code left by an earlier call could be taken for this one's.
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesA(c.name), c.attributes) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST_F(Files, SettingAttributesChangesOnlyTheReadOnlyOne) {
  MakeFile("f.txt");
  // Group write is on as well, so the mode check below shows that read-only removes more than the
  // owner's bit: 0664 becomes 0444.
  chmod(At("f.txt").c_str(), 0664);
  ASSERT_TRUE(SetFileAttributesA("F.TXT", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesA("f.txt"), FILE_ATTRIBUTE_READONLY);  // hidden is never set
  struct stat st;
  stat(At("f.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  ASSERT_TRUE(SetFileAttributesA("f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("f.txt"), FILE_ATTRIBUTE_NORMAL);
  // A name that does not exist is an error, and no file is made for it.
  EXPECT_FALSE(SetFileAttributesA("g.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, DeleteFileFailsWhereWindowsWould) {
  MakeFile("plain.txt");
  MakeFile("Mixed.Txt");
  MakeFile("locked.txt");
  MakeReadOnly("locked.txt");
  MakeDir("dir");
  MakeFile("held.txt", "data");
  // Opened before the deletions so that the held.txt row removes a file in use. The descriptor is
  // read after the table to show that the data outlives the name.
  int held = _open("held.txt", _O_RDONLY | _O_BINARY);
  ASSERT_GE(held, 0);
  struct Case {
    const char* name;
    BOOL ok;
    DWORD error;
    const char* left;  // what must still exist afterwards, or null
  } cases[] = {
      {"plain.txt", TRUE, 0, nullptr},
      {"mixed.txt", TRUE, 0, nullptr},
      {"held.txt", TRUE, 0, nullptr},  // a file held open is deleted
      {"locked.txt", FALSE, ERROR_ACCESS_DENIED, "locked.txt"},
      {"dir", FALSE, ERROR_ACCESS_DENIED, "dir"},
      {"absent.txt", FALSE, ERROR_FILE_NOT_FOUND, nullptr},
      {"nowhere\\absent.txt", FALSE, ERROR_PATH_NOT_FOUND, nullptr},
      {"a?.txt", FALSE, ERROR_INVALID_NAME, nullptr},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(DeleteFileA(c.name), c.ok) << c.name;
    // The error is compared for failures only. The 0 in the rows that succeed is not checked.
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    if (c.left) {
      EXPECT_TRUE(Exists(c.left)) << c.name;
    }
  }
  // The rows that succeed have null in left, so their removal is checked here. Mixed.Txt was
  // deleted through the name mixed.txt.
  EXPECT_FALSE(Exists("plain.txt"));
  EXPECT_FALSE(Exists("Mixed.Txt"));
  EXPECT_FALSE(Exists("held.txt"));
  char byte;
  EXPECT_EQ(_read(held, &byte, 1), 1);  // and the open descriptor still reads it
  _close(held);
  // The run-time call meets the same two refusals but reports them in errno. locked.txt is still
  // there because DeleteFileA refused it above.
  EXPECT_EQ(_unlink("locked.txt"), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(_unlink("absent.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(Files, DeleteFileIsRefusedInADirectoryWithoutWritePermission) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may remove anything";
  MakeFile("closed/f.txt");
  // On Linux, removing a name needs write permission on its folder, not on the file. The folder is
  // closed only after the file is made in it, and the refusal must still come out as
  // ERROR_ACCESS_DENIED.
  chmod(At("closed").c_str(), 0555);
  EXPECT_FALSE(DeleteFileA("closed\\f.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(Files, HandlesReadWriteSeekAndSize) {
  HANDLE h = CreateFileA("new.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "abcdef", 6, &n, nullptr));
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(GetFileSize(h, nullptr), 6u);
  // Two bytes back from the end of a 6-byte file is position 4, which leaves "ef" to read.
  EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_END), 4u);
  char buffer[8] = {};
  // Asks for 8 bytes where 2 remain: a short read is a success, and n tells how much of the buffer
  // counts.
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "ef");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));  // the end reads as success with 0 bytes
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_BEGIN), 1u);
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 3u);
  // From position 3, going back 4 would give -1. The move is refused and the reason is in the last
  // error.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  // The high part goes in and comes back through the pointer, while the low part is the return
  // value: 1 * 2^32 + 0 returns 0 and leaves high at 1. Moving past the end writes nothing, so the
  // file still holds 6 bytes after closing.
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_BEGIN), 0u);  // 2^32 with the high part
  EXPECT_EQ(high, 1);
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(Read("new.bin"), "abcdef");

  // A closed handle, a forged one and INVALID_HANDLE_VALUE are refused.
  for (HANDLE bad : {h, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1234)), INVALID_HANDLE_VALUE}) {
    EXPECT_FALSE(ReadFile(bad, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(bad));
  }
}

TEST_F(Files, CreationDispositions) {
  MakeFile("old.txt", "old");
  MakeFile("locked.txt", "x");
  MakeReadOnly("locked.txt");
  MakeDir("dir");
  // The rows run in order on one directory and build on each other. OPEN_ALWAYS keeps "old",
  // CREATE_ALWAYS then empties the file, and so the refused CREATE_NEW after it finds "" as the
  // contents.
  struct Case {
    const char* name;
    DWORD access, disposition;
    bool ok;
    DWORD error;      // the last error afterwards
    const char* contents;  // of the file afterwards, or null when it must not exist
  } cases[] = {
      {"old.txt", GENERIC_READ, OPEN_EXISTING, true, 0, "old"},
      {"OLD.TXT", GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
      {"old.txt", GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {"old.txt", GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS, ""},
      {"new1.txt", GENERIC_WRITE, CREATE_ALWAYS, true, 0, ""},
      {"new2.txt", GENERIC_WRITE, OPEN_ALWAYS, true, 0, ""},
      {"new3.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"new4.txt", GENERIC_WRITE, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"locked.txt", GENERIC_WRITE, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, "x"},
      {"locked.txt", GENERIC_READ, OPEN_EXISTING, true, 0, "x"},
      {"dir", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
      {"nowhere\\x.txt", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
  };
  for (const Case& c : cases) {
    HANDLE h = CreateFileA(c.name, c.access, FILE_SHARE_READ, nullptr, c.disposition, 0, nullptr);
    // Read at once, before another call can change it. It is not cleared between rows: new1.txt
    // expects 0 right after a row that failed with ERROR_FILE_EXISTS, so a successful create has
    // to set the last error itself.
    DWORD error = GetLastError();
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << c.name << " " << c.disposition;
    EXPECT_EQ(error, c.error) << c.name << " " << c.disposition;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (c.contents) {
      EXPECT_EQ(ReadWindows(c.name), c.contents) << c.name;
    }
  }
  // Rows that fail give no handle to close, so the count is back at 0 only if the failed opens
  // kept nothing open.
  EXPECT_EQ(w32_OpenFileCount(), 0);
}

TEST_F(Files, MoveFileKeepsOrReplacesTheTarget) {
  MakeFile("a.txt", "a");
  MakeFile("b.txt", "b");
  // The target is found as b.txt although it is spelled B.TXT, and without the replace flag both
  // files stay as they were.
  EXPECT_FALSE(MoveFileA("a.txt", "B.TXT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(Read("b.txt"), "b");
  ASSERT_TRUE(MoveFileExA("A.txt", "b.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_EQ(Read("b.txt"), "a");  // the existing name keeps its spelling
  // Ignoring case, the target name already exists, but it is the source itself. It must not count
  // as a target in the way, or a file could never change the case of its name.
  ASSERT_TRUE(MoveFileA("b.txt", "B.txt"));  // a change of case only
  EXPECT_EQ(Read("B.txt"), "a");
  EXPECT_FALSE(Exists("b.txt"));
  MakeDir("dir");
  ASSERT_TRUE(MoveFileA("B.txt", "DIR\\c.txt"));
  EXPECT_EQ(Read("dir/c.txt"), "a");
  EXPECT_FALSE(MoveFileA("absent.txt", "d.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The source exists here, so the error comes from the missing folder of the target.
  EXPECT_FALSE(MoveFileA("dir\\c.txt", "nowhere\\c.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, CopyFileCopiesContentsAndReadOnly) {
  // Long enough that a copy made through a smaller buffer needs several rounds, and a lost or
  // repeated piece would show in the comparison below.
  MakeFile("src.txt", std::string(100000, 'q'));
  MakeReadOnly("src.txt");
  MakeFile("dst.txt", "old");
  // TRUE forbids overwriting. The error is ERROR_FILE_EXISTS, where MoveFileA answers
  // ERROR_ALREADY_EXISTS for the same situation.
  EXPECT_FALSE(CopyFileA("src.txt", "DST.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(Read("dst.txt"), "old");
  // The copy takes over the read-only state of the source along with its contents. That is what
  // makes the same call fail when it is repeated below.
  ASSERT_TRUE(CopyFileA("SRC.TXT", "dst.txt", FALSE));
  EXPECT_EQ(Read("dst.txt"), Read("src.txt"));
  EXPECT_EQ(GetFileAttributesA("dst.txt"), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(CopyFileA("src.txt", "dst.txt", FALSE));  // a read-only target is not overwritten
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(CopyFileA("absent.txt", "x.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Covers the failed copies too: one that opened its source and was then refused at the target
  // must still close it.
  EXPECT_EQ(w32_OpenFileCount(), 0);
}

TEST_F(Files, DirectoriesAreCreatedAndRemoved) {
  ASSERT_TRUE(CreateDirectoryA("New", nullptr));
  EXPECT_FALSE(CreateDirectoryA("NEW", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Folders on the way are not created: "a" is missing, so "a\b" fails.
  EXPECT_FALSE(CreateDirectoryA("a\\b", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The run-time call answers 0 for success, unlike the BOOL calls around it. The new folder lands
  // inside the existing "New", not in a second "new".
  EXPECT_EQ(_mkdir("new\\inner"), 0);
  EXPECT_TRUE(Exists("New/inner"));
  MakeFile("New/inner/f.txt");
  // The folder cannot go while f.txt is in it, and a file is no folder to remove. Once the file is
  // deleted the same folder is removed, so the order of these steps matters.
  EXPECT_FALSE(RemoveDirectoryA("new\\inner"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryA("new\\inner\\f.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  ASSERT_TRUE(DeleteFileA("new\\inner\\F.TXT"));
  EXPECT_TRUE(RemoveDirectoryA("NEW\\INNER"));
  EXPECT_FALSE(Exists("New/inner"));
}

// Collects the names in the order the search gives them, without sorting, so the tests also check
// that order. The optional error tells how the search ended, and an empty result can mean no match
// or a missing folder.
std::vector<std::string> Listing(const char* pattern, DWORD* error = nullptr) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return names;
  }
  // FindFirstFileA has already filled in the first match, so it is stored before asking for the
  // next.
  do names.push_back(data.cFileName);
  while (FindNextFileA(h, &data));
  // Taken before FindClose, which could change the last error.
  if (error) *error = GetLastError();
  FindClose(h);
  return names;
}

TEST_F(Files, FindListsMatchingNamesIgnoringCase) {
  for (const char* name : {"b.DWG", "a.dwg", "c.dxf", "noext", "ab.dwg"}) MakeFile(std::string("d/") + name);
  MakeDir("d/Sub");
  using Names = std::vector<std::string>;
  // The expected order ignores case: "Sub" comes last, though in byte order its capital would put
  // it first. "?.DWG" takes exactly one character before the dot and leaves out ab.dwg. "*.*"
  // lists noext although it has no dot, but "**.*x*" does need one and finds only c.dxf.
  struct Case {
    const char* pattern;
    Names names;
  } cases[] = {
      {"D\\*.dwg", {"a.dwg", "ab.dwg", "b.DWG"}},
      {"d\\?.DWG", {"a.dwg", "b.DWG"}},
      {"d\\*.*", {".", "..", "a.dwg", "ab.dwg", "b.DWG", "c.dxf", "noext", "Sub"}},
      {"C:\\D\\*ext", {"noext"}},
      {"d\\*b*", {"ab.dwg", "b.DWG", "Sub"}},
      {"d\\A*.d?g", {"a.dwg", "ab.dwg"}},
      {"d\\**.*x*", {"c.dxf"}},
      {"d\\NOEXT", {"noext"}},
      {"d\\*.shx", {}},
      {"C:*", {"d"}},  // the root has no "." and ".."
  };
  for (const Case& c : cases) EXPECT_EQ(Listing(c.pattern), c.names) << c.pattern;

  DWORD error = 0;
  // A search ends in three ways: names found and then used up, no match in an existing folder, and
  // a folder that is missing.
  Listing("d\\*.dwg", &error);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_MORE_FILES));
  Listing("d\\*.shx", &error);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  Listing("nowhere\\*", &error);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  WIN32_FIND_DATAA data;
  // A pattern without wildcards finds the folder itself, not what is in it.
  HANDLE h = FindFirstFileA("d\\sub", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(FindClose(h));
  // The first close ends the handle, so closing it again and searching on with it are both
  // refused.
  EXPECT_FALSE(FindClose(h));
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, RunTimeTestsOnNames) {
  MakeFile("data.bin", "12345");
  MakeFile("locked.txt");
  MakeReadOnly("locked.txt");
  MakeDir("dir");
  // Mode 0 asks whether the name exists, 2 whether it can be written, 4 whether it can be read,
  // and 6 asks for both.
  struct Case {
    const char* name;
    int mode, result, error;
  } cases[] = {
      {"DATA.BIN", 0, 0, 0},       {"data.bin", 6, 0, 0},       {"locked.txt", 4, 0, 0},
      {"locked.txt", 2, -1, EACCES}, {"dir", 6, 0, 0},           {"absent", 0, -1, ENOENT},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(_access(c.name, c.mode), c.result) << c.name << " " << c.mode;
    if (c.result) {
      EXPECT_EQ(errno, c.error) << c.name;
    }
  }
  struct _stat st;
  ASSERT_EQ(_stat("Data.bin", &st), 0);
  EXPECT_EQ(st.st_size, 5);
  // Masking with both kind bits shows that the one is set and the other is not.
  EXPECT_EQ(st.st_mode & (_S_IFREG | _S_IFDIR), _S_IFREG);
  EXPECT_TRUE(st.st_mode & _S_IWRITE);
  EXPECT_GT(st.st_mtime, 0);
  ASSERT_EQ(_stat("locked.txt", &st), 0);
  // The write bit follows the same read-only state that _access reported for this file above.
  EXPECT_FALSE(st.st_mode & _S_IWRITE);
  ASSERT_EQ(_stat("dir", &st), 0);
  EXPECT_EQ(st.st_mode & (_S_IFREG | _S_IFDIR), _S_IFDIR);
  EXPECT_EQ(_stat("absent", &st), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(Files, RunTimeOpenRefusesWritingAReadOnlyFile) {
  MakeFile("locked.txt", "keep");
  MakeReadOnly("locked.txt");
  // The last row also asks to truncate. The refusal has to come before the file is emptied, which
  // the final check of "keep" shows.
  struct Case {
    int flags, result;
  } cases[] = {
      {_O_RDONLY, 0},
      {_O_WRONLY, -1},
      {_O_RDWR, -1},
      {_O_RDWR | _O_CREAT | _O_TRUNC, -1},
  };
  for (const Case& c : cases) {
    int fd = _sopen("LOCKED.TXT", c.flags | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    // Descriptor numbers vary, so any valid one is folded to 0 for the comparison.
    EXPECT_EQ(fd < 0 ? -1 : 0, c.result) << c.flags;
    if (fd >= 0) _close(fd);
    else EXPECT_EQ(errno, EACCES) << c.flags;
  }
  EXPECT_EQ(Read("locked.txt"), "keep");
}

TEST_F(Files, APipeWithoutAWriterDoesNotHangTheOpen) {
  // On Linux a plain blocking open of a pipe for reading waits until someone opens it for writing.
  // With no writer here, such an open would hang the whole test run.
  ASSERT_EQ(mkfifo(At("pipe").c_str(), 0666), 0);
  int fd = _open("pipe", _O_RDONLY | _O_BINARY);
  ASSERT_GE(fd, 0);
  char byte;
  EXPECT_EQ(_read(fd, &byte, 1), 0);  // no writer: the end at once
  _close(fd);
}

TEST_F(Files, ExclusiveCreationNeverFollowsALink) {
  MakeFile("target.txt", "keep");
  // The link leads to an existing file. Exclusive creation must fail on the link's own name,
  // through both the run-time call and CREATE_NEW, and leave the target's contents alone.
  ASSERT_EQ(symlink(At("target.txt").c_str(), At("link.txt").c_str()), 0);
  EXPECT_EQ(_open("link.txt", _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE), -1);
  EXPECT_EQ(CreateFileA("link.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read("target.txt"), "keep");
}

}  // namespace
