// Registration of the test server library, shared by the tests that create its recorders by ProgID.
#pragma once

#include <ole2.h>

#include <dlfcn.h>

namespace oletest {

// {8C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E}, as served by the test server.
inline constexpr CLSID CLSID_TestRecorder = {0x8C1D2E3F, 0x4A5B, 0x4C6D, {0x8E, 0x7F, 0x90, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
inline constexpr const char* kRecorderProgId = "Zeb.TestRecorder.1";
// The class of the second test server, whose recorders answer Value as 56.
inline constexpr CLSID CLSID_SecondRecorder = {0x8C1D2E40, 0x4A5B, 0x4C6D, {0x8E, 0x7F, 0x90, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};

inline void RegisterTestServer(const char* path) { zole_RegisterClass(CLSID_TestRecorder, kRecorderProgId, path); }

// The server's own census: S_OK once every object it made is gone.
inline HRESULT ServerCanUnload(const char* path) {
  void* lib = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return S_OK;  // never loaded, so nothing of it is alive
  auto fn = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllCanUnloadNow"));
  HRESULT hr = fn ? fn() : E_FAIL;
  dlclose(lib);
  return hr;
}

}  // namespace oletest
