#include "win32/kernel.h"

#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

extern "C" {

int _open(const char* path, int oflag, ...) {
  int pmode = 0;
  if (oflag & _O_CREAT) {
    va_list ap;
    va_start(ap, oflag);
    pmode = va_arg(ap, int);
    va_end(ap);
  }
  char real[4096];
  if (path == nullptr || w32_LinuxPath(path, real, sizeof real) < 0) return -1;
  int flags = O_CLOEXEC;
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
  if (pmode & _S_IREAD) mode |= S_IRUSR | S_IRGRP | S_IROTH;
  if (pmode & _S_IWRITE) mode |= S_IWUSR | S_IWGRP | S_IWOTH;
  int fd = ::open(real, flags, mode);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {  // a directory is not a file to read or write
    ::close(fd);
    return -1;
  }
  return fd;
}

int _close(int fd) { return ::close(fd) == 0 ? 0 : -1; }

int _read(int fd, void* buffer, unsigned int count) {
  if (count > INT_MAX) count = INT_MAX;
  ssize_t n = ::read(fd, buffer, count);
  return n < 0 ? -1 : static_cast<int>(n);
}

int _write(int fd, const void* buffer, unsigned int count) {
  if (count > INT_MAX) count = INT_MAX;
  ssize_t n = ::write(fd, buffer, count);
  return n < 0 ? -1 : static_cast<int>(n);
}

long _lseek(int fd, long offset, int origin) {
  int whence = origin == SEEK_CUR_ ? SEEK_CUR : origin == SEEK_END_ ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(fd, offset, whence);
  return r < 0 || r > LONG_MAX ? -1L : static_cast<long>(r);
}

long _tell(int fd) { return _lseek(fd, 0, SEEK_CUR_); }

}  // extern "C"
