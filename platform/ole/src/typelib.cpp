// Type libraries described in code, and their registration by GUID and version.
#include "shared.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Holds one reference to each type info in entries from creation until the destructor gives it
// back, so an info lives at least as long as the library. zole_CreateTypeLib fills the entries
// before handing the object out and nothing changes them afterwards, which is why the readers take
// no lock.
class CodeTypeLib final : public RefCounted<ITypeLib, IID_ITypeLib> {
 public:
  CodeTypeLib(REFGUID libid, WORD major, WORD minor) : attr_{libid, 0, SYS_WIN32, major, minor, 0} {}

  struct Entry {
    GUID guid;
    ITypeInfo* info;
  };
  std::vector<Entry> entries;

  UINT STDMETHODCALLTYPE GetTypeInfoCount() override { return UINT(entries.size()); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** info) override {
    if (!info) return E_INVALIDARG;
    *info = nullptr;
    if (index >= entries.size()) return TYPE_E_ELEMENTNOTFOUND;
    *info = entries[index].info;
    (*info)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override {
    if (!info) return E_INVALIDARG;
    *info = nullptr;
    // A linear search in creation order, so the first entry wins if the same GUID was given twice.
    for (const Entry& e : entries)
      if (e.guid == guid) {
        *info = e.info;
        e.info->AddRef();
        return S_OK;
      }
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR** attr) override {
    // The caller gets a heap copy and must hand it back through ReleaseTLibAttr, which deletes it;
    // attr_ itself is not exposed.
    if (!attr) return E_INVALIDARG;
    *attr = new (std::nothrow) TLIBATTR(attr_);
    return *attr ? S_OK : E_OUTOFMEMORY;
  }
  void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* attr) override { delete attr; }

 private:
  ~CodeTypeLib() override {
    for (Entry& e : entries) e.info->Release();
  }
  TLIBATTR attr_;
};

struct Registered {
  GUID libid;
  WORD major;
  WORD minor;
  ITypeLib* lib;
};

// Each entry in libs owns one reference to its library, and lock guards every access to the list.
struct TypeLibRegistry {
  std::mutex lock;
  std::vector<Registered> libs;
};

TypeLibRegistry& Libraries() {
  static TypeLibRegistry* r = new TypeLibRegistry;  // outlives static objects that may still unregister
  return *r;
}

}  // namespace

STDAPI zole_CreateTypeLib(REFGUID libid, WORD major, WORD minor, UINT count, const GUID* typeGuids,
                          ITypeInfo* const* infos, ITypeLib** out) {
  if (!out || (count && (!typeGuids || !infos))) return E_INVALIDARG;
  *out = nullptr;
  // Checked before anything is allocated, so a null info fails with no references taken.
  for (UINT i = 0; i < count; ++i)
    if (!infos[i]) return E_INVALIDARG;
  auto* lib = new (std::nothrow) CodeTypeLib(libid, major, minor);
  if (!lib) return E_OUTOFMEMORY;
  try {
    for (UINT i = 0; i < count; ++i) {
      // The entry goes in before its reference is taken. If push_back throws, the list holds just
      // the infos already counted, and releasing the half-built library gives back exactly those.
      lib->entries.push_back({typeGuids[i], infos[i]});
      infos[i]->AddRef();
    }
  } catch (const std::bad_alloc&) {
    lib->Release();
    return E_OUTOFMEMORY;
  }
  *out = lib;
  return S_OK;
}

STDAPI RegisterTypeLib(ITypeLib* lib, LPCOLESTR, LPCOLESTR) {
  if (!lib) return E_INVALIDARG;
  TLIBATTR* attr = nullptr;
  HRESULT hr = lib->GetLibAttr(&attr);
  if (FAILED(hr)) return hr;
  Registered entry{attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, lib};
  lib->ReleaseTLibAttr(attr);
  ITypeLib* replaced = nullptr;
  {
    TypeLibRegistry& r = Libraries();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = std::find_if(r.libs.begin(), r.libs.end(), [&](const Registered& x) {
      return x.libid == entry.libid && x.major == entry.major && x.minor == entry.minor;
    });
    try {
      if (it != r.libs.end()) {
        replaced = it->lib;
        *it = entry;
      } else {
        r.libs.push_back(entry);
      }
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    // Taken while the lock is still held, so a concurrent UnRegisterTypeLib cannot give up the
    // entry's reference before it exists.
    lib->AddRef();
  }
  // Released outside the lock, because a last Release runs the library's destructor and std::mutex
  // cannot be locked again by the same thread. If the same object is registered twice, the AddRef
  // above comes first, so its count never touches zero.
  if (replaced) replaced->Release();
  return S_OK;
}

STDAPI LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID, ITypeLib** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  TypeLibRegistry& r = Libraries();
  std::lock_guard<std::mutex> g(r.lock);
  const Registered* best = nullptr;
  // The major version must match and the highest sufficient minor wins. With 1.0 and 1.3
  // registered, requests for 1.0 and 1.1 both get 1.3, while 1.4 and 2.0 find nothing.
  for (const Registered& x : r.libs)
    if (x.libid == libid && x.major == major && x.minor >= minor && (!best || x.minor > best->minor)) best = &x;
  if (!best) return TYPE_E_LIBNOTREGISTERED;
  *out = best->lib;
  best->lib->AddRef();
  return S_OK;
}

STDAPI UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID, SYSKIND) {
  ITypeLib* lib = nullptr;
  {
    TypeLibRegistry& r = Libraries();
    std::lock_guard<std::mutex> g(r.lock);
    // Unlike loading, removal needs the exact minor version: asking for 1.1 does not remove 1.3.
    auto it = std::find_if(r.libs.begin(), r.libs.end(), [&](const Registered& x) {
      return x.libid == libid && x.major == major && x.minor == minor;
    });
    if (it == r.libs.end()) return TYPE_E_LIBNOTREGISTERED;
    lib = it->lib;
    r.libs.erase(it);
  }
  lib->Release();
  return S_OK;
}
