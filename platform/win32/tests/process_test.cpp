/*
 * Checks the pointer probes, the starting of programs and the duplication of descriptors, using
 * real memory mappings, child processes and files. The probes are judged by page permissions,
 * spawned programs by their exit status, and duplicates by their shared position and the count of
 * open files.
 */
#include <windows.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "scratch.h"

namespace {

int Probe() { return 7; }

TEST(PointerProbes, AskTheMappingsWithoutTouchingMemory) {
  long page = sysconf(_SC_PAGESIZE);
  char* two = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(two, MAP_FAILED);
  ASSERT_EQ(mprotect(two + page, page, PROT_NONE), 0);  // the second page may not be touched
  static const char kConstant[] = "read only";
  int local = 0;
  // A range is bad as soon as one byte is: 8 bytes starting 4 before the closed page fail. A
  // length that wraps past the end of the address space is bad too, but no bytes at null are fine.
  struct Case {
    const char* what;
    const void* p;
    UINT_PTR n;
    BOOL badRead, badWrite;
  } cases[] = {
      {"stack", &local, sizeof local, FALSE, FALSE},
      {"first page", two, static_cast<UINT_PTR>(page), FALSE, FALSE},
      {"into the closed page", two + page - 4, 8, TRUE, TRUE},
      {"closed page", two + page, 1, TRUE, TRUE},
      {"constant", kConstant, sizeof kConstant, FALSE, TRUE},
      {"null", nullptr, 1, TRUE, TRUE},
      {"null, no bytes", nullptr, 0, FALSE, FALSE},
      {"wrapping", two, ~static_cast<UINT_PTR>(0), TRUE, TRUE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBadReadPtr(c.p, c.n), c.badRead) << c.what;
    EXPECT_EQ(IsBadWritePtr(const_cast<void*>(c.p), c.n), c.badWrite) << c.what;
  }
  EXPECT_FALSE(IsBadCodePtr(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&Probe))));
  // This page can be read but not executed, so it is no code pointer.
  EXPECT_TRUE(IsBadCodePtr(reinterpret_cast<FARPROC>(reinterpret_cast<uintptr_t>(two))));
  EXPECT_TRUE(IsBadCodePtr(nullptr));
  munmap(two, 2 * page);
}

TEST(Spawn, StartsTheProgramWithItsArgumentsAndNoShell) {
  const char* exitCode[] = {"sh", "-c", "exit 3", nullptr};
  EXPECT_EQ(_spawnv(_P_WAIT, "/bin/sh", exitCode), 3);
  // The shell gets the last argument as $0 and compares it. Had the space or the semicolon been
  // split on the way, the test would exit with 1.
  const char* literal[] = {"sh", "-c", "test \"$0\" = 'a b;c'", "a b;c", nullptr};  // passed whole, unparsed
  EXPECT_EQ(_spawnv(_P_WAIT, "/bin/sh", literal), 0);
  const char* quiet[] = {"true", nullptr};
  intptr_t pid = _spawnv(_P_NOWAIT, "/bin/true", quiet);
  ASSERT_GT(pid, 0);
  int status = -1;
  // Without waiting, the call answers the process id, and the caller has to collect the child.
  EXPECT_EQ(waitpid(static_cast<pid_t>(pid), &status, 0), pid);
  // The failed start must reach the caller as -1, not as a child that exits with an error.
  EXPECT_EQ(_spawnv(_P_NOWAIT, "/no/such/program", quiet), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_spawnv(5, "/bin/true", quiet), -1);
}

class Duplicates : public Scratch {};

TEST_F(Duplicates, ShareTheFileAndCountAsOpen) {
  MakeFile("f.bin", "ab");
  int fd = _open(At("f.bin").c_str(), _O_RDONLY | _O_BINARY);
  ASSERT_GE(fd, 0);
  int copy = _dup(fd);
  ASSERT_GE(copy, 0);
  EXPECT_EQ(w32_OpenFileCount(), 2);
  char c;
  // Reads "a" through the first descriptor, so the copy goes on with "b".
  ASSERT_EQ(_read(fd, &c, 1), 1);
  ASSERT_EQ(_read(copy, &c, 1), 1);  // one file position for both
  EXPECT_EQ(c, 'b');
  _close(fd);
  EXPECT_EQ(_read(copy, &c, 1), 0);
  _close(copy);
  EXPECT_EQ(w32_OpenFileCount(), 0);
  // The fault set for opening files also makes _dup fail, so duplicating counts as an open. It is
  // reset afterwards for whatever opens files next.
  w32_FailFileOp(W32_FILE_OPEN, 1, 0);
  EXPECT_EQ(_dup(0), -1);
  w32_ResetFileFaults();
}

}  // namespace
