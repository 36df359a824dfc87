// The process-wide class registry and object creation.
#include "shared.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// One record holds at most one ProgID. An empty serverPath means the class can be created only
// through an object registered by code.
struct ClassRecord {
  CLSID clsid;
  std::string progId;  // empty when the class has none
  std::string serverPath;
};

// The pointer owns the reference that CoRegisterClassObject takes and CoRevokeClassObject gives
// back.
struct ClassObject {
  DWORD cookie;
  CLSID clsid;
  IUnknown* object;
};

struct LoadedServer {
  std::string path;
  LPFNGETCLASSOBJECT getClassObject;
};

// The lock guards every field. It is not recursive, so calls into class objects and servers, which
// may come back to the registry, are made after it has been let go.
struct Registry {
  std::mutex lock;
  std::vector<ClassRecord> classes;
  std::vector<ClassObject> objects;
  std::vector<LoadedServer> servers;  // never unloaded: their objects may outlive any caller's bookkeeping
  DWORD nextCookie = 1;
};

Registry& TheRegistry() {
  static Registry* r = new Registry;  // outlives every static object that may still release a class object
  return *r;
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has.
bool SameProgId(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Finds a server's entry point, loading the library on first use. Paths are matched as exact text,
// so two spellings of one file get two entries.
HRESULT ServerEntry(const std::string& path, LPFNGETCLASSOBJECT* entry) {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> g(r.lock);
    for (const LoadedServer& s : r.servers)
      if (s.path == path) {
        *entry = s.getClassObject;
        return S_OK;
      }
  }
  // Loaded outside the lock: a server's start-up code may use the registry itself.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // A failed load is not recorded, so the next request for the path tries again.
  if (!lib) return CO_E_DLLNOTFOUND;
  auto fn = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(lib, "DllGetClassObject"));
  if (!fn) return CO_E_ERRORINDLL;
  std::lock_guard<std::mutex> g(r.lock);
  // Two threads may both get here for one path. dlopen gives both the same library, so the entries
  // hold the same function and the search above stops at the first.
  r.servers.push_back({path, fn});
  *entry = fn;
  return S_OK;
}

}  // namespace

STDAPI CoInitialize(LPVOID) { return S_OK; }
OLE_API void CoUninitialize(void) {}

OLE_API int StringFromGUID2(REFGUID g, LPOLESTR out, int cchMax) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                g.Data4[5], g.Data4[6], g.Data4[7]);
  // The text is written whole or not at all: 38 characters and the terminator need room for 39,
  // and 0 reports that nothing was written.
  if (!out || cchMax < 39) return 0;
  for (int i = 0; i < 39; ++i) out[i] = static_cast<OLECHAR>(buf[i]);
  return 39;
}

STDAPI CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (!text || !clsid) return E_INVALIDARG;
  // Layout: braces at 0 and 37, dashes at 9, 14, 19 and 24, hex digits elsewhere.
  unsigned v[38] = {};
  // The loop returns at the first character that does not fit. A terminator fits at no position,
  // so a short text is not read past its end.
  for (int i = 0; i < 38; ++i) {
    OLECHAR c = text[i];
    bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    // Characters from 128 up are passed to isxdigit as 0, which is no digit, because it accepts
    // only values in the range of unsigned char.
    if (i == 0 ? c != u'{' : i == 37 ? c != u'}' : dash ? c != u'-' : !std::isxdigit(c < 128 ? int(c) : 0))
      return CO_E_CLASSSTRING;
    if (c >= u'0' && c <= u'9') v[i] = c - u'0';
    else if (c >= u'a' && c <= u'f') v[i] = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') v[i] = c - u'A' + 10;
  }
  // Rejects text that continues after the closing brace.
  if (text[38] != 0) return CO_E_CLASSSTRING;
  // Joins digit values from the left, so "1A" gives 1 * 16 + 10 = 26.
  auto hex = [&](int at, int digits) {
    uint32_t x = 0;
    for (int i = 0; i < digits; ++i) x = x * 16 + v[at + i];
    return x;
  };
  // Filled locally, so the caller's clsid changes only when the whole text was valid.
  GUID g;
  g.Data1 = hex(1, 8);
  g.Data2 = uint16_t(hex(10, 4));
  g.Data3 = uint16_t(hex(15, 4));
  g.Data4[0] = uint8_t(hex(20, 2));
  g.Data4[1] = uint8_t(hex(22, 2));
  // The last group starts at 25: i = 0 reads positions 25 and 26, i = 5 reads 35 and 36, just
  // before the brace.
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = uint8_t(hex(25 + 2 * i, 2));
  *clsid = g;
  return S_OK;
}

STDAPI zole_RegisterClass(REFCLSID clsid, const char* progId, const char* serverPath) {
  return NoThrow([&] {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> g(r.lock);
    std::string pid = progId ? progId : "";
    // Both matches remove the whole record. If class B takes the ProgID of class A, A loses its
    // server path too. An empty ProgID is not compared, or classes without one would displace each
    // other.
    std::erase_if(r.classes, [&](const ClassRecord& c) {
      return c.clsid == clsid || (!pid.empty() && SameProgId(c.progId, pid));
    });
    r.classes.push_back({clsid, pid, serverPath ? serverPath : ""});
    return S_OK;
  });
}

STDAPI zole_UnregisterClass(REFCLSID clsid) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  size_t n = std::erase_if(r.classes, [&](const ClassRecord& c) { return c.clsid == clsid; });
  return n ? S_OK : S_FALSE;
}

STDAPI zole_GetServerPath(REFCLSID clsid, char* out, size_t outSize) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  // A class recorded without a server path is passed over and reported as not registered.
  for (const ClassRecord& c : r.classes)
    if (c.clsid == clsid && !c.serverPath.empty()) {
      if (out && outSize) {
        size_t k = std::min(c.serverPath.size(), outSize - 1);
        std::memcpy(out, c.serverPath.data(), k);
        out[k] = 0;
      }
      return S_OK;
    }
  return REGDB_E_CLASSNOTREG;
}

namespace {

HRESULT FindProgId(LPCOLESTR progId, LPCLSID clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  std::string name;
  // ProgIDs are kept as 8-bit text. A character from 128 up becomes '?' and can match only a '?'
  // in a recorded name.
  for (const OLECHAR* p = progId; *p; ++p) name.push_back(*p < 128 ? char(*p) : '?');
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  for (const ClassRecord& c : r.classes)
    if (!c.progId.empty() && SameProgId(c.progId, name)) {
      *clsid = c.clsid;
      return S_OK;
    }
  return CO_E_CLASSSTRING;
}

}  // namespace

STDAPI CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  return NoThrow([&] { return FindProgId(progId, clsid); });
}

STDAPI CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN classObject, DWORD, DWORD, LPDWORD cookie) {
  if (!classObject || !cookie) return E_INVALIDARG;
  try {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> g(r.lock);
    // Stored before AddRef is called, so when the vector cannot grow there is no reference to give
    // back.
    r.objects.push_back({r.nextCookie, clsid, classObject});
    *cookie = r.nextCookie++;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  classObject->AddRef();
  return S_OK;
}

STDAPI CoRevokeClassObject(DWORD cookie) {
  IUnknown* object = nullptr;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = std::find_if(r.objects.begin(), r.objects.end(), [&](const ClassObject& o) { return o.cookie == cookie; });
    if (it == r.objects.end()) return CO_E_OBJNOTREG;
    object = it->object;
    r.objects.erase(it);
  }
  // Released outside the lock, since this may destroy the object and its destructor may use the
  // registry.
  object->Release();
  return S_OK;
}

namespace {

// Looks for an object registered by code first and turns to the recorded server path only when
// there is none. The lock covers just the search.
HRESULT FindClassObject(REFCLSID clsid, DWORD clsctx, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  std::string path;
  IUnknown* object = nullptr;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> g(r.lock);
    // The search does not stop at a match, so the object registered last for a class wins.
    for (const ClassObject& o : r.objects)
      if (o.clsid == clsid) object = o.object;
    if (object)
      object->AddRef();  // kept alive while it is asked outside the lock
    else
      for (const ClassRecord& c : r.classes)
        if (c.clsid == clsid) path = c.serverPath;
  }
  if (object) {
    HRESULT hr = object->QueryInterface(riid, ppv);
    // Drops only the reference taken for the search; a successful QueryInterface has added the
    // caller's own.
    object->Release();
    return hr;
  }
  // The context is tested only for library servers. CLSCTX_LOCAL_SERVER alone gives 4 & 1 = 0 and
  // fails here, though an object registered by code would have been returned above.
  if (!(clsctx & CLSCTX_INPROC_SERVER) || path.empty()) return REGDB_E_CLASSNOTREG;
  LPFNGETCLASSOBJECT entry = nullptr;
  HRESULT hr = ServerEntry(path, &entry);
  if (FAILED(hr)) return hr;
  return entry(clsid, riid, ppv);
}

}  // namespace

STDAPI CoGetClassObject(REFCLSID clsid, DWORD clsctx, LPVOID, REFIID riid, LPVOID* ppv) {
  return NoThrow([&] { return FindClassObject(clsid, clsctx, riid, ppv); });
}

STDAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsctx, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  void* f = nullptr;
  // The factory goes into a separate pointer, so the caller's stays null when no factory is found.
  HRESULT hr = CoGetClassObject(clsid, clsctx, nullptr, IID_IClassFactory, &f);
  if (FAILED(hr)) return hr;
  auto* factory = static_cast<IClassFactory*>(f);
  // outer is passed on unchecked; whether aggregation is possible is the factory's decision.
  hr = factory->CreateInstance(outer, riid, ppv);
  // Released whether or not creation succeeded, as the factory was needed for this one call.
  factory->Release();
  return hr;
}
