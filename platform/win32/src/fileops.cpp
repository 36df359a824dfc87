// Every file operation of the stand-in passes through here, so that tests can make the n-th one fail
// (once or from then on), limit the space left on the device, and count the files left open.
#include "kernel_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

namespace {

struct Fault {
  long calls = 0;   // calls counted since the fault was armed
  long target = 0;  // 0 = disarmed
  bool persistent = false;
};

// Reads of one file (known by device and inode) that fail from an offset on.
struct ReadLimit {
  bool armed = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t offset = 0;
  std::set<int> descriptors;  // open descriptors of that file
};

struct FaultState {
  Fault ops[5];
  long long space = -1;  // bytes that may still be written; -1 = no limit
  int fired = 0;
  int open = 0;
  ReadLimit limit;
};

std::mutex g_lock;
FaultState g_faults;

// Counts a call of `op` and answers true when it is to fail.
bool Inject(int op) {
  std::lock_guard<std::mutex> hold(g_lock);
  Fault& f = g_faults.ops[op];
  if (f.target == 0) return false;
  ++f.calls;
  bool fail = f.persistent ? f.calls >= f.target : f.calls == f.target;
  if (fail) ++g_faults.fired;
  return fail;
}

}  // namespace

namespace w32 {

int FileOpen(const char* linuxPath, int flags, mode_t mode) {
  if (Inject(W32_FILE_OPEN)) {
    errno = EIO;
    return -1;
  }
  // Opened without blocking, so that a pipe without a peer cannot hang the caller, then made blocking.
  int fd = ::open(linuxPath, flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::lock_guard<std::mutex> hold(g_lock);
  ++g_faults.open;
  ReadLimit& limit = g_faults.limit;
  struct stat st;
  if (limit.armed && fstat(fd, &st) == 0 && st.st_dev == limit.device && st.st_ino == limit.inode)
    limit.descriptors.insert(fd);
  return fd;
}

int FileDup(int fd) {
  if (Inject(W32_FILE_OPEN)) {
    errno = EIO;
    return -1;
  }
  int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return -1;
  std::lock_guard<std::mutex> hold(g_lock);
  ++g_faults.open;
  return copy;
}

ssize_t FileRead(int fd, void* buffer, size_t count) {
  if (Inject(W32_FILE_READ)) {
    errno = EIO;
    return -1;
  }
  {
    std::lock_guard<std::mutex> hold(g_lock);
    ReadLimit& limit = g_faults.limit;
    if (limit.descriptors.count(fd)) {
      off_t at = ::lseek(fd, 0, SEEK_CUR);
      if (at >= limit.offset) {
        ++g_faults.fired;
        errno = EIO;
        return -1;
      }
      if (at >= 0 && static_cast<off_t>(count) > limit.offset - at) count = static_cast<size_t>(limit.offset - at);
    }
  }
  return ::read(fd, buffer, count);
}

ssize_t FileWrite(int fd, const void* buffer, size_t count) {
  if (Inject(W32_FILE_WRITE)) {
    errno = EIO;
    return -1;
  }
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_faults.space >= 0) {
      if (count > 0 && g_faults.space == 0) {
        ++g_faults.fired;
        errno = ENOSPC;
        return -1;
      }
      if (static_cast<long long>(count) > g_faults.space) count = static_cast<size_t>(g_faults.space);
    }
  }
  ssize_t n = ::write(fd, buffer, count);
  if (n > 0) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_faults.space >= 0) g_faults.space -= n;
  }
  return n;
}

off_t FileSeek(int fd, off_t offset, int whence) {
  if (Inject(W32_FILE_SEEK)) {
    errno = EIO;
    return -1;
  }
  return ::lseek(fd, offset, whence);
}

int FileClose(int fd) {
  bool fail = Inject(W32_FILE_CLOSE);
  int r = ::close(fd);  // an injected failure still releases the descriptor, as Linux does after EIO
  if (r == 0 || errno != EBADF) {
    std::lock_guard<std::mutex> hold(g_lock);
    --g_faults.open;
    g_faults.limit.descriptors.erase(fd);
  }
  if (fail) {
    errno = EIO;
    return -1;
  }
  return r;
}

}  // namespace w32

extern "C" {

void w32_FailFileOp(int op, int n, int persistent) {
  if (op < W32_FILE_OPEN || op > W32_FILE_CLOSE) return;
  std::lock_guard<std::mutex> hold(g_lock);
  g_faults.ops[op] = Fault{0, n > 0 ? n : 0, persistent != 0};
}

void w32_SetDeviceSpace(long long bytes) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_faults.space = bytes < 0 ? -1 : bytes;
}

BOOL w32_FailReadsPast(const char* linuxPath, long long offset) {
  std::lock_guard<std::mutex> hold(g_lock);
  ReadLimit& limit = g_faults.limit;
  limit = ReadLimit{};
  struct stat st;
  if (!linuxPath || ::stat(linuxPath, &st) != 0) return FALSE;
  limit.armed = true;
  limit.device = st.st_dev;
  limit.inode = st.st_ino;
  limit.offset = offset < 0 ? 0 : static_cast<off_t>(offset);
  return TRUE;
}

void w32_ResetFileFaults(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  int open = g_faults.open;
  g_faults = FaultState{};
  g_faults.open = open;
}

int w32_FileFaultsFired(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_faults.fired;
}

int w32_OpenFileCount(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_faults.open;
}

}  // extern "C"
