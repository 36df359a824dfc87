// Clock, version and the kernel's string helpers.
#include "kernel_internal.h"

#include <atomic>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unistd.h>

using namespace w32;

namespace {
// Guards g_manual and g_manualTicks together, so a reader can't see the switch from one setting
// and the count from another.
std::mutex g_lock;
bool g_manual = false;
DWORD g_manualTicks = 0;

// Windows NT 4.0, build 1381: the oldest system the palettes treat as new (major version 4 or above).
constexpr DWORD kMajor = 4, kMinor = 0, kBuild = 1381;
}  // namespace

extern "C" {

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

DWORD WINAPI GetTickCount(void) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_manual) return g_manualTicks;
  }
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Computed in 64 bits and then cut to 32, so the count wraps to 0 after 2^32 ms, about 49.7
  // days. 3 s and 250000000 ns give 3250.
  return static_cast<DWORD>(static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u);
}

void WINAPI Sleep(DWORD milliseconds) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    // Under the manual clock a sleep moves the count and returns at once, so a loop that sleeps
    // until a tick is reached still ends.
    if (g_manual) {
      g_manualTicks += milliseconds;
      return;
    }
  }
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep rejects a nanosecond part of a full second or
  // more.
  timespec t{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal cuts the sleep short; nanosleep then leaves the remaining time in t, and the loop
  // sleeps just that.
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

void w32_SetManualClock(int on, DWORD start) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_manual = on != 0;
  g_manualTicks = start;
}

void w32_AdvanceClock(DWORD milliseconds) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_manualTicks += milliseconds;
}

// A test or a script may ask for another Windows version (0: the built-in one).
std::atomic<DWORD> g_version{0};

DWORD WINAPI GetVersion(void) {
  DWORD v = g_version;
  // Major version in the lowest byte, minor in the next, build in the high word: 1381 and 4.0 give
  // 0x05650004.
  return v ? v : kBuild << 16 | kMinor << 8 | kMajor;
}

void w32_SetVersion(DWORD version) { g_version = version; }

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA versionInfo) {
  if (versionInfo == nullptr || versionInfo->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
    return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  versionInfo->dwMajorVersion = kMajor;
  versionInfo->dwMinorVersion = kMinor;
  versionInfo->dwBuildNumber = kBuild;
  versionInfo->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(versionInfo->szCSDVersion, 0, sizeof versionInfo->szCSDVersion);
  return TRUE;
}

int WINAPI lstrlenA(LPCSTR string) { return string == nullptr ? 0 : static_cast<int>(std::strlen(string)); }

LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source) {
  if (destination == nullptr || source == nullptr) return nullptr;
  return std::strcpy(destination, source);
}

LPSTR WINAPI lstrcpynA(LPSTR destination, LPCSTR source, int maxLength) {
  if (destination == nullptr || source == nullptr || maxLength <= 0) return destination;
  int i = 0;
  // maxLength counts the terminator: "abcdef" with 4 is stored as "abc".
  for (; i < maxLength - 1 && source[i] != '\0'; ++i) destination[i] = source[i];
  destination[i] = '\0';
  return destination;
}

int WINAPI lstrcmpiA(LPCSTR string1, LPCSTR string2) {
  // Two nulls are equal, and a null sorts before a string.
  if (string1 == nullptr || string2 == nullptr) return string1 == string2 ? 0 : string1 == nullptr ? -1 : 1;
  int c = CompareNoCase(string1, string2);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // extern "C"
