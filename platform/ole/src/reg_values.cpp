// The registry's keys and values: what self-registering servers write, kept in memory for the process.
#include "shared.h"
#include "ole/control.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Gives the form in which keys and value names are stored and compared. Only A to Z are lowered
// and trailing backslashes are dropped, so "Ctl\Sub\" becomes "ctl\sub". Null gives an empty
// string, which is why a null name and "" reach the same default value.
std::string Folded(const char* s) {
  std::string out;
  for (; s && *s; ++s) out.push_back(*s >= 'A' && *s <= 'Z' ? char(*s - 'A' + 'a') : *s);
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// key at or below base
bool Below(const std::string& key, const std::string& base) {
  // The character after the prefix must be a backslash, or "ctl\ab" would count as below "ctl\a".
  return key.compare(0, base.size(), base) == 0 && (key.size() == base.size() || key[base.size()] == '\\');
}

// The lock guards both fields; each export takes it before it reads or writes them.
struct Values {
  std::mutex lock;
  std::map<std::string, std::map<std::string, std::string>> keys;  // folded key -> folded name -> value
  std::string failing;                                             // folded; empty: no write fails
};

Values& TheValues() {
  static Values* v = new Values;  // outlives the static objects of servers that may still unregister
  return *v;
}

}  // namespace

STDAPI zole_RegSetValue(const char* key, const char* name, const char* value) {
  if (!key || !*key || !value) return E_INVALIDARG;
  return NoThrow([&] {
    Values& v = TheValues();
    std::lock_guard<std::mutex> g(v.lock);
    std::string k = Folded(key);
    // Tested before the map is touched, so a refused write leaves no empty key behind.
    if (!v.failing.empty() && Below(k, v.failing)) return REGDB_E_WRITEREGDB;
    v.keys[k][Folded(name)] = value;
    return S_OK;
  });
}

STDAPI zole_RegGetValue(const char* key, const char* name, char* out, size_t outSize) {
  return NoThrow([&] {
    Values& v = TheValues();
    std::lock_guard<std::mutex> g(v.lock);
    // Looked up with find, since operator[] would create the missing key.
    auto k = v.keys.find(Folded(key));
    if (k == v.keys.end()) return REGDB_E_KEYMISSING;
    auto n = k->second.find(Folded(name));
    if (n == k->second.end()) return REGDB_E_KEYMISSING;
    if (out && outSize) {
      // A value that does not fit is cut and S_OK still returned: "hello" with outSize 4 gives
      // "hel". A null out only tests whether the value exists.
      size_t len = std::min(n->second.size(), outSize - 1);
      std::memcpy(out, n->second.data(), len);
      out[len] = 0;
    }
    return S_OK;
  });
}

STDAPI zole_RegDeleteKey(const char* key) {
  if (!key || !*key) return E_INVALIDARG;
  return NoThrow([&] {
    Values& v = TheValues();
    std::lock_guard<std::mutex> g(v.lock);
    std::string base = Folded(key);
    // Keys are stored flat and writing "a\b" makes no entry for "a", yet deleting "a" still
    // removes "a\b" and returns S_OK.
    size_t n = std::erase_if(v.keys, [&](const auto& k) { return Below(k.first, base); });
    return n ? S_OK : S_FALSE;
  });
}

OLE_API int zole_RegCountKeys(const char* key) {
  Values& v = TheValues();
  std::lock_guard<std::mutex> g(v.lock);
  std::string base = Folded(key);
  return int(std::count_if(v.keys.begin(), v.keys.end(), [&](const auto& k) { return Below(k.first, base); }));
}

OLE_API void zole_RegFailWrites(const char* key) {
  Values& v = TheValues();
  std::lock_guard<std::mutex> g(v.lock);
  try {
    // Null folds to the empty string, which turns the failing off.
    v.failing = Folded(key);
  } catch (const std::bad_alloc&) {
    v.failing.clear();
  }
}

OLE_API void zole_RegClear(void) {
  Values& v = TheValues();
  std::lock_guard<std::mutex> g(v.lock);
  v.keys.clear();
  v.failing.clear();
}
