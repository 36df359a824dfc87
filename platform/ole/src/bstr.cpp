// BSTR storage and its 8-bit form.
#include "ole/automation.h"

#include <cstdlib>
#include <cstring>

namespace {

// The four bytes before the text hold its length in bytes, as the documented layout has it.
uint32_t* Prefix(BSTR text) { return reinterpret_cast<uint32_t*>(text) - 1; }

// Code page 1252 differs from the first 256 code points only in 0x80..0x9F; 0 marks an unused byte,
// which maps to itself as the system's files have always done.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Widen(unsigned char c) {
  if (c >= 0x80 && c < 0xA0 && kHigh1252[c - 0x80] != 0) return kHigh1252[c - 0x80];
  return c;
}

char Narrow(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh1252[i] == c) return static_cast<char>(0x80 + i);
  if (c >= 0x80 && c < 0xA0 && kHigh1252[c - 0x80] == 0) return static_cast<char>(c);
  return '?';
}

}  // namespace

OLE_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > (UINT32_MAX - 8) / 2) return nullptr;
  auto* block = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) + (size_t(length) + 1) * 2));
  if (!block) return nullptr;
  block[0] = length * 2;
  BSTR s = reinterpret_cast<BSTR>(block + 1);
  if (text)
    std::memcpy(s, text, size_t(length) * 2);
  else
    std::memset(s, 0, size_t(length) * 2);
  s[length] = 0;
  return s;
}

OLE_API BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  UINT n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, n);
}

OLE_API void SysFreeString(BSTR text) {
  if (text) std::free(Prefix(text));
}

OLE_API UINT SysStringByteLen(BSTR text) { return text ? *Prefix(text) : 0; }

OLE_API UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / 2; }

OLE_API BSTR zole_BstrFromText(const char* text, int length) {
  if (!text) return SysAllocStringLen(nullptr, 0);
  size_t n = length < 0 ? std::strlen(text) : size_t(length);
  if (n > UINT32_MAX / 4) return nullptr;
  BSTR s = SysAllocStringLen(nullptr, UINT(n));
  if (!s) return nullptr;
  for (size_t i = 0; i < n; ++i) s[i] = Widen(static_cast<unsigned char>(text[i]));
  return s;
}

OLE_API UINT zole_TextFromBstr(BSTR text, char* out, size_t outSize) {
  UINT n = SysStringLen(text);
  if (out && outSize > 0) {
    size_t k = n < outSize - 1 ? n : outSize - 1;
    for (size_t i = 0; i < k; ++i) out[i] = Narrow(text[i]);
    out[k] = 0;
  }
  return n;
}
