// The C run time's low-level descriptor I/O over Linux descriptors.
#include "kernel_internal.h"

#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

using namespace w32;

namespace {

// Shared by _open and _sopen: resolves the path to a native one, translates the flags and
// permission bits to Linux ones, and answers the descriptor or -1.
int OpenWith(const char* path, int oflag, int pmode) {
  ResolvedPath r;
  DWORD error = NO_ERROR;
  if (!Resolve(path, r, &error)) {
    errno = error == ERROR_FILENAME_EXCED_RANGE ? ENAMETOOLONG : error == ERROR_INVALID_NAME ? EINVAL : ENOENT;
    return -1;
  }
  int flags = 0;
  // The low two bits are one access value, not separate flags; 0 and 3 both open for reading.
  switch (oflag & 3) {
    case _O_WRONLY: flags |= O_WRONLY; break;
    case _O_RDWR: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (oflag & _O_APPEND) flags |= O_APPEND;
  if (oflag & _O_CREAT) flags |= O_CREAT;
  if (oflag & _O_TRUNC) flags |= O_TRUNC;
  if (oflag & _O_EXCL) flags |= O_EXCL | O_NOFOLLOW;
  mode_t mode = 0;
  // Each bit is granted to user, group and others alike: both give 0666, _S_IREAD alone 0444,
  // which the check below later treats as read-only.
  if (pmode & _S_IREAD) mode |= S_IRUSR | S_IRGRP | S_IROTH;
  if (pmode & _S_IWRITE) mode |= S_IWUSR | S_IWGRP | S_IWOTH;
  struct stat st;
  // Truncation changes the file even with read access, so it counts as writing. The check precedes
  // FileOpen because opening could already empty the file.
  bool writing = (flags & (O_WRONLY | O_RDWR)) != 0 || (flags & O_TRUNC) != 0;
  // The read-only attribute refuses writing even where Linux would allow it (as for the superuser).
  if (writing && !(flags & O_EXCL) && stat(r.native.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      !(st.st_mode & S_IWUSR)) {
    errno = EACCES;
    return -1;
  }
  int fd = FileOpen(r.native.c_str(), flags, mode);
  if (fd < 0) return -1;
  // Linux lets a directory be opened for reading, so the open descriptor is tested. errno is set
  // after FileClose, which might change it.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {  // a directory is not a file to read or write
    FileClose(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

}  // namespace

extern "C" {

int _open(const char* path, int oflag, ...) {
  int pmode = 0;
  // Callers pass the permission argument only with _O_CREAT; reading an absent one is undefined.
  if (oflag & _O_CREAT) {
    va_list ap;
    va_start(ap, oflag);
    pmode = va_arg(ap, int);
    va_end(ap);
  }
  return OpenWith(path, oflag, pmode);
}

int _sopen(const char* path, int oflag, int shflag, ...) {
  (void)shflag;
  int pmode = 0;
  if (oflag & _O_CREAT) {
    va_list ap;
    va_start(ap, shflag);
    pmode = va_arg(ap, int);
    va_end(ap);
  }
  return OpenWith(path, oflag, pmode);
}

int _dup(int fd) { return FileDup(fd); }

int _close(int fd) { return FileClose(fd) == 0 ? 0 : -1; }

int _read(int fd, void* buffer, unsigned int count) {
  // Keeps the transferred count within the int result.
  if (count > INT_MAX) count = INT_MAX;
  ssize_t n = FileRead(fd, buffer, count);
  return n < 0 ? -1 : static_cast<int>(n);
}

int _write(int fd, const void* buffer, unsigned int count) {
  if (count > INT_MAX) count = INT_MAX;
  ssize_t n = FileWrite(fd, buffer, count);
  return n < 0 ? -1 : static_cast<int>(n);
}

long _lseek(int fd, long offset, int origin) {
  // An unknown origin counts from the start.
  int whence = origin == SEEK_CUR_ ? SEEK_CUR : origin == SEEK_END_ ? SEEK_END : SEEK_SET;
  off_t r = FileSeek(fd, offset, whence);
  return r < 0 || r > LONG_MAX ? -1L : static_cast<long>(r);
}

long _tell(int fd) { return _lseek(fd, 0, SEEK_CUR_); }

}  // extern "C"
