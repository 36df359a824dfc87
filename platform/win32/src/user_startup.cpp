// The start-up of a GUI program: its command line, the tail WinMain gets, and SIGTERM as WM_CLOSE.
#include "user_internal.h"

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool IsBlank(char c) { return c >= 1 && c <= 32; }

std::string CommandLine(int argc, char** argv) {
  const char* name = argc > 0 && argv[0] ? argv[0] : "";
  bool quote = !*name || std::strpbrk(name, " \t") != nullptr;
  std::string line = quote ? std::string("\"") + name + "\"" : name;
  for (int i = 1; i < argc; ++i) line.append(" ").append(argv[i] ? argv[i] : "");
  return line;
}

void OnTerminate(int) { w32_RequestClose(); }

}  // namespace

extern "C" {

int w32_BuildCommandLine(int argc, char** argv, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string line = CommandLine(argc, argv);
  size_t n = std::min(line.size(), size_t(size) - 1);
  std::memcpy(buffer, line.data(), n);
  buffer[n] = 0;
  return int(n);
}

LPSTR w32_CommandLineTail(LPSTR line) {
  if (!line) return nullptr;
  char* p = line;
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p && !IsBlank(*p)) ++p;
  }
  while (IsBlank(*p)) ++p;
  return p;
}

int w32_RunWinMain(int argc, char** argv, W32_WINMAIN winMain) {
  // The line lives as long as the process: WinMain may keep a pointer into it.
  static std::string line;
  line = CommandLine(argc, argv);
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  static int instanceToken;
  return winMain(reinterpret_cast<HINSTANCE>(&instanceToken), nullptr, w32_CommandLineTail(line.data()),
                 SW_SHOWDEFAULT);
}

}  // extern "C"
