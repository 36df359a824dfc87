#include "win32/kernel.h"

#include <cstring>

// Plain conversion: backslashes become slashes. The drive map and case-insensitive lookup replace it.
extern "C" int w32_LinuxPath(const char* path, char* out, size_t outSize) {
  size_t n = std::strlen(path);
  if (n >= MAX_PATH || n + 1 > outSize) return -1;
  for (size_t i = 0; i <= n; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  return static_cast<int>(n);
}
