/*
 * Checks how file calls behave when errors are injected into them, from single C runtime and
 * handle calls up to profile writes and file copies. The fixture maps drive C: to a scratch
 * directory holding a ten-byte data.bin, and disarms the faults after each test. A test arms a
 * fault or a space limit, makes its calls, and compares results and error codes, often along with
 * the number of faults fired and of files still open.
 */
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "scratch.h"

namespace {

class FileFaults : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    ASSERT_EQ(w32_SetDrive('C', root_.c_str()), 0);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    MakeFile("data.bin", "0123456789");
  }
  void TearDown() override {
    w32_ResetFileFaults();
    Scratch::TearDown();
  }
  // Counts the entries directly inside the scratch directory, so a forgotten temporary file shows
  // up without its name being known.
  long Names() const {
    auto entries = std::filesystem::directory_iterator(root_);
    return std::distance(begin(entries), end(entries));
  }
};

TEST_F(FileFaults, TheNthCallFailsOnceOrFromThenOn) {
  int fd = -1;
  char byte;
  // The lambdas capture fd by reference, so they use the descriptor opened for the current round
  // and not the -1 it starts with.
  struct Op {
    int op;
    const char* name;
    std::function<bool()> call;  // one call of the operation; true when it succeeded
  } ops[] = {
      {W32_FILE_OPEN, "open", [&] {
         int f = _open("data.bin", _O_RDONLY | _O_BINARY);
         if (f >= 0) _close(f);
         return f >= 0;
       }},
      {W32_FILE_READ, "read", [&] { return _read(fd, &byte, 1) == 1; }},
      {W32_FILE_WRITE, "write", [&] { return _write(fd, "x", 1) == 1; }},
      {W32_FILE_SEEK, "seek", [&] { return _lseek(fd, 0, SEEK_SET_) == 0; }},
      {W32_FILE_CLOSE, "close", [&] {
         int f = _open("data.bin", _O_RDONLY | _O_BINARY);
         return _close(f) == 0;
       }},
  };
  for (bool persistent : {false, true}) {
    for (Op& op : ops) {
      fd = _open("data.bin", _O_RDWR | _O_BINARY);
      ASSERT_GE(fd, 0);
      // Comes after the open above, so that opening fd does not count towards the fault armed
      // next.
      w32_ResetFileFaults();
      // With a count of 2 the first call succeeds and the second fails. The third tells the modes
      // apart: it succeeds after a one-time fault and fails under a persistent one, hence one or
      // two faults fired.
      w32_FailFileOp(op.op, 2, persistent);
      EXPECT_TRUE(op.call()) << op.name;
      errno = 0;
      EXPECT_FALSE(op.call()) << op.name;
      EXPECT_EQ(errno, EIO) << op.name;
      EXPECT_EQ(op.call(), !persistent) << op.name;
      EXPECT_EQ(w32_FileFaultsFired(), persistent ? 2 : 1) << op.name;
      // Disarmed before fd is closed, since a persistent close fault would hit that call as well.
      w32_ResetFileFaults();
      _close(fd);
      EXPECT_EQ(w32_OpenFileCount(), 0) << op.name;  // a failed close released its descriptor too
    }
  }
}

TEST_F(FileFaults, HandleCallsReportInjectedFailures) {
  HANDLE h = CreateFileA("data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[4];
  // Starts at a value none of these transfers could produce, so a later 0 shows that the failing
  // call wrote it.
  DWORD n = 99;
  struct Case {
    int op;
    std::function<BOOL()> call;
    DWORD error;
  } cases[] = {
      {W32_FILE_READ, [&] { return ReadFile(h, buffer, 4, &n, nullptr); }, ERROR_READ_FAULT},
      {W32_FILE_WRITE, [&] { return WriteFile(h, "ab", 2, &n, nullptr); }, ERROR_WRITE_FAULT},
      {W32_FILE_SEEK, [&] { return SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER; },
       ERROR_SEEK},
      {W32_FILE_OPEN,
       [&] { return CreateFileA("data.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr) != INVALID_HANDLE_VALUE; },
       ERROR_OPEN_FAILED},
  };
  for (const Case& c : cases) {
    w32_FailFileOp(c.op, 1, 0);
    EXPECT_FALSE(c.call()) << c.op;
    EXPECT_EQ(GetLastError(), c.error) << c.op;
    if (c.op == W32_FILE_READ || c.op == W32_FILE_WRITE) {
      EXPECT_EQ(n, 0u) << c.op;  // nothing was transferred
    }
    n = 99;
  }
  w32_FailFileOp(W32_FILE_CLOSE, 1, 0);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));  // the handle is gone all the same
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(w32_OpenFileCount(), 0);
}

TEST_F(FileFaults, TheDeviceFillsUpAfterTheGivenBytes) {
  int fd = _open("out.bin", _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  w32_SetDeviceSpace(5);
  EXPECT_EQ(_write(fd, "abc", 3), 3);
  // Three of the five bytes are gone, so two of these four fit; the next write finds no room and
  // fails outright.
  EXPECT_EQ(_write(fd, "defg", 4), 2);  // what fits
  errno = 0;
  EXPECT_EQ(_write(fd, "h", 1), -1);
  EXPECT_EQ(errno, ENOSPC);
  _close(fd);
  EXPECT_EQ(Read("out.bin"), "abcde");

  HANDLE h = CreateFileA("out2.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  // Creating the empty file needed no space, but its first byte does.
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  CloseHandle(h);
  w32_SetDeviceSpace(-1);
  // The refused "h" and "x" count as faults; the shortened write does not.
  EXPECT_EQ(w32_FileFaultsFired(), 2);
}

// Reads of the one file deliver its bytes up to the offset, then fail; other files and descriptors
// opened before the call read on.
TEST_F(FileFaults, ReadsOfOneFileFailPastTheOffset) {
  MakeFile("other.bin", "abcdefghij");
  int before = _open("data.bin", _O_RDONLY | _O_BINARY);
  ASSERT_TRUE(w32_FailReadsPast(At("data.bin").c_str(), 4));
  int fd = _open("data.bin", _O_RDONLY | _O_BINARY), other = _open("other.bin", _O_RDONLY | _O_BINARY);
  char buf[16] = {};
  EXPECT_EQ(_read(fd, buf, 3), 3);
  // Three bytes were read and the limit is 4, so one of the ten requested arrives. The error comes
  // with the next read, and only that one counts as a fired fault.
  EXPECT_EQ(_read(fd, buf + 3, 10), 1);  // what lies before the offset
  EXPECT_EQ(std::string(buf), "0123");
  errno = 0;
  EXPECT_EQ(_read(fd, buf, 1), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(_read(other, buf, 10), 10);
  EXPECT_EQ(_read(before, buf, 10), 10);
  for (int f : {fd, other, before}) _close(f);
  EXPECT_EQ(w32_FileFaultsFired(), 1);
  EXPECT_FALSE(w32_FailReadsPast(At("missing.bin").c_str(), 0));
  fd = _open("data.bin", _O_RDONLY | _O_BINARY);
  EXPECT_EQ(_read(fd, buf, 10), 10);  // disarmed
  _close(fd);
}

// Every failure point of a profile write and of a copy leaves the old state or the new one, never a mix,
// and no file open or left behind.
TEST_F(FileFaults, ProfileWritesAndCopiesAreWholeOrNotAtAll) {
  w32_SetWindowsDirectory(root_.c_str());
  const std::string before = "[S]\r\nk=1\r\nother=keep\r\n", after = "[S]\r\nk=2\r\nother=keep\r\n";
  for (int op : {W32_FILE_OPEN, W32_FILE_READ, W32_FILE_WRITE, W32_FILE_CLOSE}) {
    // Moves the fault one operation further each round and stops at the first round in which
    // nothing fired, when n exceeds the number of such operations. The profile write and the copy
    // share the count, so the fault can land in either.
    for (int n = 1;; ++n) {
      MakeFile("tools.ini", before);
      // A copy left by the previous round would make a failed one look successful.
      std::filesystem::remove(At("copy.bin"));
      w32_ResetFileFaults();
      w32_FailFileOp(op, n, 0);
      BOOL wrote = WritePrivateProfileStringA("S", "k", "2", "tools.ini");
      BOOL copied = CopyFileA("data.bin", "copy.bin", FALSE);
      bool fired = w32_FileFaultsFired() > 0;
      // The fired count is saved first, then the fault is disarmed so that it cannot strike the
      // checks below.
      w32_ResetFileFaults();
      EXPECT_EQ(Read("tools.ini"), wrote ? after : before) << op << " " << n;
      EXPECT_EQ(Exists("copy.bin"), copied != FALSE) << op << " " << n;
      if (copied) {
        EXPECT_EQ(Read("copy.bin"), "0123456789");
      }
      // data.bin and tools.ini are there in every round; copy.bin is the third.
      EXPECT_EQ(Names(), copied ? 3 : 2) << op << " " << n;  // no temporary file is left
      EXPECT_EQ(w32_OpenFileCount(), 0) << op << " " << n;
      if (!fired) {
        EXPECT_TRUE(wrote && copied) << op << " " << n;
        break;
      }
    }
  }
  // Four of the ten bytes fit, so the copy breaks off partway and must not leave a partial file.
  w32_SetDeviceSpace(4);  // a full device during the copy
  EXPECT_FALSE(CopyFileA("data.bin", "copy.bin", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_FALSE(Exists("copy.bin"));
}

}  // namespace
