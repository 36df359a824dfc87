// Environment variables over the process environment; Windows compares their names ignoring case.
#include "kernel_internal.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

using namespace w32;

namespace {

// The name as it is spelt in the environment, or "" when no variable has it (ignoring case).
std::string Spelling(const char* name) {
  if (std::getenv(name) != nullptr) return name;
  size_t n = std::strlen(name);
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq != nullptr && static_cast<size_t>(eq - *e) == n && EqualNoCase(std::string(*e, n), name))
      return std::string(*e, n);
  }
  return "";
}

bool ValidName(const char* name) { return name != nullptr && *name != '\0' && std::strchr(name, '=') == nullptr; }

}  // namespace

extern "C" {

DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  if (!ValidName(name)) return Fail(ERROR_ENVVAR_NOT_FOUND, 0u);
  std::string spelt = Spelling(name);
  const char* value = spelt.empty() ? nullptr : std::getenv(spelt.c_str());
  if (value == nullptr) return Fail(ERROR_ENVVAR_NOT_FOUND, 0u);
  SetLastError(NO_ERROR);
  return CopyOut(value, buffer, size);
}

BOOL WINAPI SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  if (!ValidName(name)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::string spelt = Spelling(name);
  if (value == nullptr) {
    if (spelt.empty()) return Fail(ERROR_ENVVAR_NOT_FOUND, FALSE);
    unsetenv(spelt.c_str());
    return TRUE;
  }
  if (setenv(spelt.empty() ? name : spelt.c_str(), value, 1) != 0) return FailErrno(FALSE);
  return TRUE;
}

}  // extern "C"
