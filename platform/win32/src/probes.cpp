// Pointer probes. Windows touches the memory under an exception handler; here the process's list of
// mappings is read instead, so a bad pointer is never dereferenced.
#include "kernel_internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// True when [p, p + n) lies in mappings that all carry the access ('r', 'w' or 'x').
bool Mapped(uintptr_t p, uintptr_t n, char access) {
  if (n == 0) return true;
  if (p == 0 || p + n < p) return false;
  // Read with plain descriptor calls: the probes are not file operations of the caller.
  int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string maps;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) maps.append(buffer, static_cast<size_t>(got));
  ::close(fd);
  int slot = access == 'r' ? 0 : access == 'w' ? 1 : 2;
  uintptr_t want = p, end = p + n;
  // The lines come in address order: "start-end perms offset device inode path".
  for (size_t at = 0; at < maps.size() && want < end;) {
    size_t eol = maps.find('\n', at);
    if (eol == std::string::npos) eol = maps.size();
    std::string line = maps.substr(at, eol - at);
    at = eol + 1;
    char* rest = nullptr;
    uintptr_t lo = std::strtoull(line.c_str(), &rest, 16);
    if (rest == nullptr || *rest != '-') continue;
    uintptr_t hi = std::strtoull(rest + 1, &rest, 16);
    if (rest == nullptr || *rest != ' ' || std::string(rest + 1).size() < 3) continue;
    if (hi <= want) continue;
    if (lo > want || rest[1 + slot] != access) return false;  // a hole, or the access is missing
    want = hi;
  }
  return want >= end;
}

}  // namespace

extern "C" {

BOOL WINAPI IsBadReadPtr(const void* lp, UINT_PTR ucb) { return Mapped(reinterpret_cast<uintptr_t>(lp), ucb, 'r') ? FALSE : TRUE; }

BOOL WINAPI IsBadWritePtr(LPVOID lp, UINT_PTR ucb) { return Mapped(reinterpret_cast<uintptr_t>(lp), ucb, 'w') ? FALSE : TRUE; }

BOOL WINAPI IsBadCodePtr(FARPROC lpfn) {
  return lpfn != nullptr && Mapped(reinterpret_cast<uintptr_t>(lpfn), 1, 'x') ? FALSE : TRUE;
}

}  // extern "C"
