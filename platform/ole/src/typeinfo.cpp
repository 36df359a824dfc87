// Type information built from a member description: name and DISPID lookup.
#include "shared.h"

#include <new>
#include <string>
#include <vector>

namespace {

// Lowers A to Z only, so other letters must match exactly; null gives an empty string.
std::u16string Lower(const OLECHAR* s) {
  std::u16string out;
  for (; s && *s; ++s) out.push_back(*s >= u'A' && *s <= u'Z' ? OLECHAR(*s - u'A' + u'a') : *s);
  return out;
}

// CreateDispTypeInfo fills members before handing the object out. The lookups only read them
// afterwards, so they take no lock.
class DispTypeInfo final : public RefCounted<ITypeInfo, IID_ITypeInfo> {
 public:
  struct Member {
    DISPID id;
    std::u16string name;
    std::vector<std::u16string> params;
  };
  std::vector<Member> members;

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    return NoThrow([&] { return LookUp(names, count, ids); });
  }
  HRESULT STDMETHODCALLTYPE GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override {
    return NoThrow([&] { return NamesOf(id, names, maxNames, count); });
  }

 private:
  HRESULT LookUp(LPOLESTR* names, UINT count, MEMBERID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    // Preset so that every name left unresolved is marked in the result, even on failure.
    for (UINT i = 0; i < count; ++i) ids[i] = MEMBERID_NIL;
    std::u16string wanted = Lower(names[0]);
    const Member* m = nullptr;
    // The search runs to the end, so of members with equal names the last one is used.
    for (const Member& c : members)
      if (Lower(c.name.c_str()) == wanted) m = &c;
    if (!m) return DISP_E_UNKNOWNNAME;
    ids[0] = m->id;
    HRESULT hr = S_OK;
    // The names after the first are parameters, and their ids are positions. For a member with
    // parameters x and y, {member, "y"} gives {its id, 1}. An unknown parameter does not end the
    // loop, so the others still get their ids.
    for (UINT i = 1; i < count; ++i) {
      std::u16string p = Lower(names[i]);
      for (size_t k = 0; k < m->params.size(); ++k)
        if (Lower(m->params[k].c_str()) == p) ids[i] = MEMBERID(k);
      if (ids[i] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  HRESULT NamesOf(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) {
    if (!count || (maxNames && !names)) return E_INVALIDARG;
    *count = 0;
    for (const Member& m : members) {
      if (m.id != id) continue;
      // The member's name comes first, then its parameters in declared order.
      std::vector<const std::u16string*> all{&m.name};
      for (const auto& p : m.params) all.push_back(&p);
      for (const auto* s : all) {
        // Extra names are dropped without an error; with maxNames 0 the count stays 0 and the
        // result is S_OK.
        if (*count == maxNames) break;
        // Each string is a new allocation that the caller must free with SysFreeString.
        names[*count] = SysAllocStringLen(s->data(), UINT(s->size()));
        ++*count;
      }
      return S_OK;
    }
    return TYPE_E_ELEMENTNOTFOUND;
  }
};

}  // namespace

STDAPI CreateDispTypeInfo(INTERFACEDATA* data, LCID, ITypeInfo** info) {
  if (!data || !info || (data->cMembers && !data->pmethdata)) return E_INVALIDARG;
  *info = nullptr;
  DispTypeInfo* t = new (std::nothrow) DispTypeInfo;
  if (!t) return E_OUTOFMEMORY;
  try {
    for (UINT i = 0; i < data->cMembers; ++i) {
      const METHODDATA& md = data->pmethdata[i];
      // Names are copied, so the description need not outlive this call. A null name is kept as an
      // empty one.
      DispTypeInfo::Member m{md.dispid, md.szName ? md.szName : u"", {}};
      for (UINT k = 0; k < md.cArgs && md.ppdata; ++k)
        m.params.emplace_back(md.ppdata[k].szName ? md.ppdata[k].szName : u"");
      t->members.push_back(std::move(m));
    }
  } catch (const std::bad_alloc&) {
    // Drops the only reference, which deletes the half-filled object; *info is still null.
    t->Release();
    return E_OUTOFMEMORY;
  }
  *info = t;
  return S_OK;
}

STDAPI DispGetIDsOfNames(ITypeInfo* info, OLECHAR** names, UINT count, DISPID* ids) {
  if (!info) return E_INVALIDARG;
  return info->GetIDsOfNames(names, count, ids);
}
