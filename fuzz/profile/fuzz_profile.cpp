// Reads any input as a private-profile (settings) file: every section, every key and its value as text
// and as a number, then writes one key and reads it back.
#include <windows.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

char g_dir[] = "/tmp/fuzzprofile.XXXXXX";

// A Windows directory of the run's own, removed (empty) at the end.
const char* Directory() {
  static const bool made = [] {
    if (mkdtemp(g_dir) == nullptr) abort();
    w32_SetWindowsDirectory(g_dir);
    atexit([] { rmdir(g_dir); });
    return true;
  }();
  (void)made;
  return g_dir;
}

// The names of a zero-separated list ended by a second zero.
template <typename F>
void Each(const char* list, F f) {
  for (const char* p = list; *p; p += std::strlen(p) + 1) f(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = std::string(Directory()) + "/settings.ini";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) abort();
  fwrite(data, 1, size, out);
  fclose(out);

  static char sections[65536], keys[65536], value[64];
  GetPrivateProfileStringA(nullptr, nullptr, "", sections, sizeof sections, "settings.ini");
  Each(sections, [&](const char* section) {
    GetPrivateProfileStringA(section, nullptr, "", keys, sizeof keys, "settings.ini");
    Each(keys, [&](const char* key) {
      GetPrivateProfileStringA(section, key, "dflt", value, 10, "settings.ini");
      GetPrivateProfileIntA(section, key, 1, "settings.ini");
    });
  });
  if (!WritePrivateProfileStringA("Fuzz Section", "Key", "1.000000", "settings.ini")) abort();
  GetPrivateProfileStringA("fuzz section", "KEY", "", value, sizeof value, "settings.ini");
  if (std::strcmp(value, "1.000000") != 0) abort();  // what was written is read back
  unlink(path.c_str());
  return 0;
}
