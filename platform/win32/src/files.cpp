// File handles: CreateFileA and the handle calls over Linux descriptors.
#include "kernel_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace w32;

namespace {

// A descriptor enters the table at the end of CreateFileA and leaves it in CloseHandle, which then
// closes it.
HandleTable<int> g_files(1);

// Positioning and opening failures that Linux reports as I/O errors have their own Windows codes.
DWORD SeekError() { return errno == EIO ? ERROR_SEEK : ErrorFromErrno(errno); }

// The result stays -1 when the table does not run the callback; the callers turn that into
// ERROR_INVALID_HANDLE.
int Descriptor(HANDLE h) {
  int fd = -1;
  g_files.With(h, [&](int& value) { fd = value; });
  return fd;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                          DWORD flagsAndAttributes, HANDLE templateFile) {
  (void)shareMode;
  (void)securityAttributes;
  (void)templateFile;
  ResolvedPath r;
  if (!ResolveOrFail(fileName, r)) return INVALID_HANDLE_VALUE;
  bool reading = desiredAccess & GENERIC_READ, writing = desiredAccess & GENERIC_WRITE;
  int flags = reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
  switch (creationDisposition) {
    // O_EXCL makes the test and the creation one step, so a file that appears after the stat below
    // still makes the open fail.
    case CREATE_NEW: flags |= O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      if (!writing) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
      flags |= O_TRUNC;
      break;
    default: return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  struct stat st;
  // Asked before the open, because O_CREAT may make the file and the answer would then be lost;
  // the last error set on success depends on it.
  bool existed = stat(r.native.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  // The read-only attribute refuses writing even where Linux would allow it (as for the superuser).
  if (existed && writing && !(st.st_mode & S_IWUSR) && creationDisposition != CREATE_NEW)
    return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  // The mode counts only when the open creates the file. 0444 lacks the owner's write bit, which
  // is how the read-only attribute is stored.
  mode_t mode = flagsAndAttributes & FILE_ATTRIBUTE_READONLY ? 0444 : 0666;
  int fd = FileOpen(r.native.c_str(), flags, mode);
  if (fd < 0) {
    if (errno == EEXIST) return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
    // ENOENT does not tell a missing file from a missing directory, so MissingError looks at the
    // parent.
    if (errno == ENOENT) return Fail(MissingError(r.native), INVALID_HANDLE_VALUE);
    if (errno == EIO) return Fail(ERROR_OPEN_FAILED, INVALID_HANDLE_VALUE);
    return FailErrno(INVALID_HANDLE_VALUE);
  }
  HANDLE h = g_files.Add(fd);
  // Without a handle nobody could close the descriptor later, so it is closed here, which also
  // takes it out of the count of open files.
  if (h == INVALID_HANDLE_VALUE) {
    FileClose(fd);
    return Fail(ERROR_TOO_MANY_OPEN_FILES, INVALID_HANDLE_VALUE);
  }
  // Opening an existing file with CREATE_ALWAYS or OPEN_ALWAYS succeeds and says so.
  bool says = existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
  SetLastError(says ? ERROR_ALREADY_EXISTS : NO_ERROR);
  return h;
}

// At the end of the file the call succeeds with *read at 0; a short read is passed on as it is,
// not repeated.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  if (read != nullptr) *read = 0;
  if (overlapped != nullptr || (buffer == nullptr && toRead > 0)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  int fd = Descriptor(file);
  if (fd < 0) return Fail(ERROR_INVALID_HANDLE, FALSE);
  ssize_t n = FileRead(fd, buffer, toRead);
  if (n < 0) return FailErrno(FALSE);
  if (read != nullptr) *read = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written != nullptr) *written = 0;
  if (overlapped != nullptr || (buffer == nullptr && toWrite > 0)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  int fd = Descriptor(file);
  if (fd < 0) return Fail(ERROR_INVALID_HANDLE, FALSE);
  const char* p = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < toWrite) {  // Linux may write less than asked; Windows writes all or fails
    ssize_t n = FileWrite(fd, p + done, toWrite - done);
    // The caller learns how much got out before the failure: with 60000 bytes of space left and
    // 100000 asked, the first pass writes 60000, the second fails with ENOSPC, and *written is
    // 60000.
    if (n <= 0) {
      if (written != nullptr) *written = done;
      return FailErrno(FALSE, true);
    }
    done += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = done;
  return TRUE;
}

// *distanceHigh is read as the upper half of the distance and overwritten with the upper half of
// the new position. High -1 with low -10 makes 0xFFFFFFFFFFFFFFF6, a move of ten bytes back.
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  int fd = Descriptor(file);
  if (fd < 0) return Fail(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
  // Without the high part the distance is a signed 32-bit value; with it the two form a 64-bit one.
  int64_t offset = distanceHigh != nullptr
                       ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                              static_cast<uint32_t>(distance))
                       : distance;
  int whence;
  switch (moveMethod) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  }
  // Position and size are found first, and the position put back, so that a target refused below
  // leaves the file where it was. A pipe fails here with ESPIPE. Only this first seek goes through
  // FileSeek, so one call counts as one seek for injected faults.
  off_t pos = FileSeek(fd, 0, SEEK_CUR);
  off_t size = pos < 0 ? -1 : ::lseek(fd, 0, SEEK_END);
  if (pos < 0 || size < 0 || ::lseek(fd, pos, SEEK_SET) < 0)
    return Fail(SeekError(), INVALID_SET_FILE_POINTER);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? pos : size;
  int64_t target = base + offset;
  if (target < 0) return Fail(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
  // Without the high part the result must fit a positive 32-bit value: 0x7fffffff is accepted,
  // 0x80000000 is not.
  if (distanceHigh == nullptr && target > 0x7fffffff) return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  if (::lseek(fd, target, SEEK_SET) < 0) return Fail(SeekError(), INVALID_SET_FILE_POINTER);
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(target >> 32);
  SetLastError(NO_ERROR);  // a low part of 0xFFFFFFFF is then told apart from a failure
  return static_cast<DWORD>(target & 0xffffffffu);
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  int fd = Descriptor(file);
  if (fd < 0) return Fail(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
  struct stat st;
  // The seek moves nothing; it makes a pipe fail instead of reporting a size, and lets injected
  // seek faults reach this call.
  if (FileSeek(fd, 0, SEEK_CUR) < 0 || fstat(fd, &st) != 0) return Fail(SeekError(), INVALID_FILE_SIZE);
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size & 0xffffffffu);
}

BOOL WINAPI CloseHandle(HANDLE object) {
  int fd = -1;
  // The handle goes before the descriptor is closed, so a second CloseHandle finds nothing and
  // cannot close a number Linux has since given to another file. It stays gone even when the close
  // fails.
  if (!g_files.Remove(object, fd)) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (FileClose(fd) != 0) return FailErrno(FALSE, true);
  return TRUE;
}

}  // extern "C"
