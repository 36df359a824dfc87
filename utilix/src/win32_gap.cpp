// GAP: Linux implementations of the calls declared in win32_gap.h, used only while the Windows stand-in
// lacks them. Paths go through the stand-in's conversion like every other file access.
#include "win32_gap.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace {

bool linuxPath(const char* path, char* out, size_t size) {
  return path != nullptr && w32_LinuxPath(path, out, size) >= 0;
}

}  // namespace

#ifdef UTX_GAP_FILES
extern "C" DWORD GetFileAttributesA(LPCSTR name) {
  char real[4096];
  struct stat st;
  if (!linuxPath(name, real, sizeof real) || stat(real, &st) != 0) return INVALID_FILE_ATTRIBUTES;
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if ((st.st_mode & S_IWUSR) == 0) a |= FILE_ATTRIBUTE_READONLY;
  return a == 0 ? FILE_ATTRIBUTE_NORMAL : a;
}

extern "C" BOOL DeleteFileA(LPCSTR name) {
  char real[4096];
  return linuxPath(name, real, sizeof real) && unlink(real) == 0;
}

extern "C" BOOL MoveFileA(LPCSTR from, LPCSTR to) {
  char a[4096], b[4096];
  if (!linuxPath(from, a, sizeof a) || !linuxPath(to, b, sizeof b)) return 0;
  return renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_NOREPLACE) == 0;  // an existing target is kept
}

extern "C" BOOL CreateDirectoryA(LPCSTR name, void*) {
  char real[4096];
  return linuxPath(name, real, sizeof real) && mkdir(real, 0777) == 0;
}
#endif

#ifdef UTX_GAP_SPAWN
extern "C" intptr_t _spawnv(int, const char* cmdname, const char* const* argv) {
  char real[4096];
  if (!linuxPath(cmdname, real, sizeof real)) return -1;
  pid_t pid;
  // No shell: the program gets exactly these arguments.
  if (posix_spawn(&pid, real, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  return pid;
}

extern "C" int _dup(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }
#endif

#ifdef UTX_GAP_PROBES
namespace {

// Asks the kernel's list of mappings whether [p, p + n) is mapped with the given access ('r', 'w' or
// 'x'); the memory itself is never touched.
bool mapped(uintptr_t p, uintptr_t n, int access) {
  if (p == 0) return false;
  if (n == 0) return true;
  uintptr_t end = p + n;
  if (end < p) return false;
  int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[8192];
  size_t have = 0;
  bool ok = false;
  bool done = false;
  uintptr_t at = p;  // first byte not yet known to be mapped
  while (!done) {
    ssize_t r = read(fd, buf + have, sizeof buf - have - 1);
    if (r <= 0) break;
    have += static_cast<size_t>(r);
    buf[have] = 0;
    char* line = buf;
    char* nl;
    while ((nl = std::strchr(line, '\n')) != nullptr) {
      *nl = 0;
      unsigned long lo, hi;
      char perms[5] = {};
      if (sscanf(line, "%lx-%lx %4s", &lo, &hi, perms) == 3) {
        int col = access == 'r' ? 0 : access == 'w' ? 1 : 2;
        if (lo <= at && at < hi) {
          if (perms[col] != access) {
            done = true;
            break;
          }
          at = hi;
          if (at >= end) {
            ok = true;
            done = true;
            break;
          }
        } else if (lo > at) {
          done = true;  // a hole: the mappings are listed in address order
          break;
        }
      }
      line = nl + 1;
    }
    have = static_cast<size_t>(buf + have - line);
    std::memmove(buf, line, have);
  }
  close(fd);
  return ok;
}

}  // namespace

extern "C" BOOL IsBadReadPtr(const void* p, uintptr_t n) { return !mapped(reinterpret_cast<uintptr_t>(p), n, 'r'); }
extern "C" BOOL IsBadWritePtr(void* p, uintptr_t n) { return !mapped(reinterpret_cast<uintptr_t>(p), n, 'w'); }
extern "C" BOOL IsBadCodePtr(intptr_t (*fn)()) { return !mapped(reinterpret_cast<uintptr_t>(fn), 1, 'x'); }
#endif
