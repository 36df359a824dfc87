/*
 * Implements a string that holds 8-bit or 16-bit text, either owned or merely referenced, and a
 * list of such strings. flags_ tells which pointer is the real text; the other may hold a
 * converted copy made by GetASCII or GetUnicode. Reading goes through a View, while copying and
 * inserting build a new buffer, release the old text with cleanup and then install the buffer.
 * Additions return a heap string marked kTemporary, which the next operation taking a non-const
 * P_STRING& uses up and deletes, so such a result must not be touched afterwards.
 */
#include "internal.h"
#include "utx_string.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

using u16 = unsigned short;

namespace {

// The kinds sit in the low seven bits of flags_, which is why readers mask with 0x7f; the
// kTemporary mark is kept beside them. At most one kind is set at a time.
constexpr uint8_t kEmpty = 0, kOwned8 = 1, kOwned16 = 2, kRef8 = 4, kRef16 = 8;

int len16(const u16* t) {
  int n = 0;
  while (t[n] != 0) ++n;
  return n;
}

// A text of either width, as an operand.
struct View {
  // At most one of the two pointers is set. Both null means no text at all, which is kept apart
  // from a text of length 0; len counts characters without the terminator. A View owns nothing and
  // goes stale once its string changes.
  const char* t8 = nullptr;
  const u16* t16 = nullptr;
  int len = 0;
  bool has() const { return t8 != nullptr || t16 != nullptr; }
  bool wide() const { return t16 != nullptr; }
  // The character as a 16-bit unit: bytes are widened by sign extension.
  u16 unit(int i) const {
    // Reading past the end yields 0, just like a terminator.
    if (i >= len) return 0;
    // The byte 0xE9 becomes -23 and then 0xFFE9, so it equals the same byte in another 8-bit text
    // but not the 16-bit unit 0x00E9.
    return t16 != nullptr ? t16[i] : static_cast<u16>(static_cast<short>(static_cast<signed char>(t8[i])));
  }
  // The character as the comparison sees it: signed bytes between two 8-bit texts, else 16-bit units.
  int cmpChar(int i, bool wideCompare) const {
    if (i >= len) return 0;
    // The width changes the order: 0xE9 is -23 between two 8-bit texts and sorts before 'a', while
    // in a wide comparison it is 0xFFE9 and sorts after it.
    return wideCompare ? unit(i) : static_cast<signed char>(t8[i]);
  }
};

View view8(const char* t) { return t != nullptr ? View{t, nullptr, static_cast<int>(std::strlen(t))} : View{}; }
View view16(const u16* t) { return t != nullptr ? View{nullptr, t, len16(t)} : View{}; }

// Changes the letters a to z alone, whatever the locale; negative bytes and other units pass
// through.
int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Returns -1, 0 or 1 and leaves in count the length of the common beginning: "abc" against "abd"
// gives -1 with count 2. The 0 at the end takes part in the comparison, so "ab" is less than
// "abc".
int compareViews(const View& a, const View& b, bool otherIsString, int& count, P_CASE mode) {
  count = 0;
  // A P_STRING operand without text equals only another one without text. If just one side lacks
  // text the answer is -1 whichever side it is, so there it means unequal rather than smaller. A
  // null character pointer skips this test and, against a string with text, is compared like a
  // text of length 0.
  if (otherIsString && !b.has()) return a.has() ? -1 : 0;
  if (!a.has()) return -1;
  const bool wideCompare = a.wide() || b.wide();
  for (int i = 0;; ++i) {
    int ca = a.cmpChar(i, wideCompare);
    int cb = b.cmpChar(i, wideCompare);
    if (mode != P_EXACT) {
      ca = upper(ca);
      cb = upper(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
    ++count;
  }
}

// Both sides are widened by unit(), so text and set may differ in width.
bool inSet(u16 c, const View& set) {
  for (int k = 0; k < set.len; ++k)
    if (set.unit(k) == c) return true;
  return false;
}

// The number formats of the constructors, assignments and additions ("C" locale).
struct Number {
  // Roomy enough for the longest integer: a 64-bit long takes up to 20 characters with its sign,
  // plus the terminator.
  char text[40];
  // A char is written as the character itself, not as its code: '7' gives "7", not "55".
  explicit Number(char v) { std::snprintf(text, sizeof text, "%c", v); }
  explicit Number(short v) { std::snprintf(text, sizeof text, "%d", static_cast<int>(v)); }
  explicit Number(unsigned short v) { std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(v)); }
  explicit Number(int v) { std::snprintf(text, sizeof text, "%d", v); }
  explicit Number(unsigned int v) { std::snprintf(text, sizeof text, "%u", v); }
  explicit Number(long v) { std::snprintf(text, sizeof text, "%ld", v); }
  explicit Number(unsigned long v) { std::snprintf(text, sizeof text, "%lu", v); }
  explicit Number(double v) {  // "%lG", independent of the process locale
    // One byte is held back because to_chars writes no terminator. With six significant digits
    // 1234567.0 gives 1.23457e+06, which the loop below turns into 1.23457E+06.
    auto r = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::general, 6);
    *r.ptr = 0;
    for (char* p = text; *p != 0; ++p)
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
};

// Made on first use, because a static string in another unit may need the pool before
// g_makeLocalPoolAtLoad has run.
MEM_POOL ensureLocalPool() {
  if (P_STRING::localPool == nullptr) P_STRING::localPool = MP_InitPool(10, 4096);
  return P_STRING::localPool;
}

void* allocText(int units, bool wide) {
  // The extra unit stays 0 from MP_Calloc and serves as the terminator; copyText and append write
  // just the characters and depend on it.
  return MP_Calloc(static_cast<std::size_t>(units) + 1, wide ? sizeof(u16) : 1, ensureLocalPool());
}

}  // namespace

// Picks the pointer by the kind in flags_, so the free functions need not know which of the two
// fields is current.
struct PStringAccess {
  static View view(const P_STRING& s) {
    // Only the real text is viewed; a converted copy in the other width is ignored.
    switch (s.flags_ & 0x7f) {
      case kOwned8:
      case kRef8: return view8(s.text8_);
      case kOwned16:
      case kRef16: return view16(s.text16_);
      default: return View{};
    }
  }
  // Frees nothing, so the caller runs cleanup first or the old buffer is lost. The temporary mark
  // survives the change of text.
  static void install(P_STRING& s, void* text, bool wide, uint8_t kindOwnedOrRef) {
    s.flags_ = static_cast<uint8_t>((s.flags_ & P_STRING::kTemporary) | kindOwnedOrRef);
    if (wide) s.text16_ = static_cast<u16*>(text);
    else s.text8_ = static_cast<char*>(text);
  }
  // The null for referenced text keeps callers from writing into, or taking over, memory that is
  // not the string's own.
  static char* owned8(P_STRING& s) { return (s.flags_ & 0x7f) == kOwned8 ? s.text8_ : nullptr; }
  static u16* owned16(P_STRING& s) { return (s.flags_ & 0x7f) == kOwned16 ? s.text16_ : nullptr; }
};

namespace utx {
// Null for a 16-bit string as well as for one without text; nothing is converted here.
const char* text8(const P_STRING& s) { return PStringAccess::view(s).t8; }
}  // namespace utx

namespace {

// A new owned text holding `len` characters of `src` (cut at the limit), in the given width.
void* copyText(const View& src, int len, bool wide, bool* cut) {
  if (cut != nullptr) *cut = len > P_STRING::kMaxLength;
  if (len > P_STRING::kMaxLength) len = P_STRING::kMaxLength;
  void* buf = allocText(len, wide);
  if (buf == nullptr) return nullptr;
  for (int i = 0; i < len; ++i) {
    // Narrowing keeps just the low byte, so 0x0142 becomes 0x42, 'B'. Widening extends the sign as
    // unit() does.
    if (wide) static_cast<u16*>(buf)[i] = src.unit(i);
    else static_cast<char*>(buf)[i] = src.t16 != nullptr ? static_cast<char>(src.t16[i] & 0xff) : src.t8[i];
  }
  return buf;
}

}  // namespace

MEM_POOL P_STRING::localPool = nullptr;

// The pool and the constant strings exist from the library's start-up.
namespace {
struct MakeLocalPoolAtLoad {
  MakeLocalPoolAtLoad() { ensureLocalPool(); }
} g_makeLocalPoolAtLoad;
}  // namespace

P_STRING P_NOTHING("", P_REFERENCE);
P_STRING P_1SPACE(" ", P_REFERENCE);
P_STRING P_Quote("\"", P_REFERENCE);
P_STRING P_Backslash("\\", P_REFERENCE);
P_STRING P_Tools("1.01", P_REFERENCE);

// ---- lifetime ----

P_STRING::P_STRING() : flags_(kEmpty), text8_(nullptr), text16_(nullptr) {}
P_STRING::P_STRING(const char* text, P_STORE store) : P_STRING() { assign(text, false, store); }
P_STRING::P_STRING(const u16* text, P_STORE store) : P_STRING() { assign(text, true, store); }
// A temporary given by pointer is deleted once copied, so the caller's pointer is dead afterwards.
// The const overload below leaves its argument alone.
P_STRING::P_STRING(P_STRING* other) : P_STRING() {
  if (other == nullptr) return;
  Dup(*other);
  consumeAfter(*other, 0);
}
P_STRING::P_STRING(const P_STRING* other) : P_STRING() {
  if (other != nullptr) Dup(*other);
}
// Makes an owned copy even where other only references its text, and does not consume a temporary.
P_STRING::P_STRING(const P_STRING& other) : P_STRING() { Dup(other); }
// The Number lives until the end of the full expression, long enough for Dup to copy its text.
P_STRING::P_STRING(char value) : P_STRING() { Dup(Number(value).text); }
P_STRING::P_STRING(short value) : P_STRING() { Dup(Number(value).text); }
P_STRING::P_STRING(unsigned short value) : P_STRING() { Dup(Number(value).text); }
P_STRING::P_STRING(int value) : P_STRING() { Dup(Number(value).text); }
P_STRING::P_STRING(unsigned int value) : P_STRING() { Dup(Number(value).text); }
P_STRING::P_STRING(long value) : P_STRING() { Dup(Number(value).text); }
P_STRING::P_STRING(unsigned long value) : P_STRING() { Dup(Number(value).text); }
P_STRING::P_STRING(double value) : P_STRING() { Dup(Number(value).text); }
P_STRING::~P_STRING() { cleanup(P_RELEASE); }

// May return null instead of throwing, so a plain new P_STRING has to be followed by a test, as in
// plus() and the substring operator.
void* P_STRING::operator new(std::size_t size) noexcept { return MEMCOUNT::smartalloc(size, GetLocalPool()); }
void* P_STRING::operator new(std::size_t size, MEM_POOL pool) noexcept { return MEMCOUNT::smartalloc(size, pool); }
void P_STRING::operator delete(void* block) noexcept { MEMCOUNT::dealloc(block, 0); }
MEM_POOL P_STRING::GetLocalPool() { return ensureLocalPool(); }

// 1.01 formats as "1.01" and matches P_Tools, which gives the positive value. That string and the
// literals here have to change together, or the result turns negative.
double P_STRING::Tools() { return P_Tools.Equal(Number(1.01).text) ? 1.01 : -1.01; }

// P_RELEASE frees the owned buffers and clears the pointers, P_LEAVE does neither, and any other
// mode clears the pointers without freeing, which leaves the buffers to whoever else holds them.
void P_STRING::cleanup(P_CLEANUP how) {
  if (how == P_RELEASE) {
    const uint8_t kind = flags_ & 0x7f;
    // The converted copy in the other width is always owned.
    if (text8_ != nullptr && kind != kRef8) MP_Free(text8_);
    if (text16_ != nullptr && kind != kRef16) MP_Free(text16_);
  }
  if (how != P_LEAVE) {
    text8_ = nullptr;
    text16_ = nullptr;
    // Drops the kind but keeps the temporary mark, so a temporary that gets new text is still
    // consumed later.
    flags_ &= kTemporary;
  }
}

// Replaces the text by `text` (copied or referenced). The new text is made before the old one goes, so
// a string may be given its own text.
int P_STRING::assign(const void* text, bool wideText, P_STORE store) {
  // The result is 1 when done, -1 when the copy was cut at kMaxLength, and 0 for a null text,
  // which empties the string, or for a failed allocation.
  View v = wideText ? view16(static_cast<const u16*>(text)) : view8(static_cast<const char*>(text));
  if (!v.has()) {
    cleanup(P_RELEASE);
    return 0;
  }
  if (store != P_COPY) {
    cleanup(P_RELEASE);
    // The const is cast away for storage only: owned8 and owned16 answer null for referenced text,
    // and Upper and Lower copy an 8-bit one before writing. The caller has to keep the text alive
    // as long as it is referenced.
    PStringAccess::install(*this, const_cast<void*>(text), wideText, wideText ? kRef16 : kRef8);
    return 1;
  }
  bool cut;
  void* buf = copyText(v, v.len, wideText, &cut);
  // On a failed allocation the old text is still in place and stays valid.
  if (buf == nullptr) return 0;
  cleanup(P_RELEASE);
  PStringAccess::install(*this, buf, wideText, wideText ? kOwned16 : kOwned8);
  return cut ? -1 : 1;
}

// Inserts the operand at `pos` (-1: at the end).
int P_STRING::append(const void* text, bool wideText, int pos) {
  View op = wideText ? view16(static_cast<const u16*>(text)) : view8(static_cast<const char*>(text));
  if (!op.has()) return 0;
  View me = PStringAccess::view(*this);
  if (!me.has()) {
    int r = assign(text, wideText, P_COPY);
    return r < 0 ? -1 : 0;  // the empty string became a copy: no text was added to it
  }
  // Rejects kNowhere and positions past the end. The test comes after the case above, so a string
  // without text takes the operand whatever the position.
  if (pos < -1 || pos > me.len) return 0;
  if (pos == -1) pos = me.len;
  // One wide side makes the result wide, so adding 16-bit text turns an 8-bit string into a 16-bit
  // one.
  const bool wide = me.wide() || op.wide();
  const long total = static_cast<long>(me.len) + op.len;
  const int n = total > kMaxLength ? kMaxLength : static_cast<int>(total);
  void* buf = allocText(n, wide);
  if (buf == nullptr) return 0;
  int k = 0;
  auto put = [&](const View& src, int from, int to) {
    // k runs on across the three calls: inserting "XY" at 2 into "Hello" writes "He", "XY" and
    // "llo". Writing stops at n, so what gets lost at the limit is the end of the combined text.
    for (int i = from; i < to && k < n; ++i, ++k) {
      if (wide) static_cast<u16*>(buf)[k] = src.unit(i);
      else static_cast<char*>(buf)[k] = src.t8[i];
    }
  };
  put(me, 0, pos);
  put(op, 0, op.len);
  put(me, pos, me.len);
  // The old text may go only now, since the operand can point into it.
  cleanup(P_RELEASE);
  PStringAccess::install(*this, buf, wide, wide ? kOwned16 : kOwned8);
  return total > kMaxLength ? -1 : 1;
}

int P_STRING::consumeAfter(P_STRING& other, int result) {
  // Arguments are evaluated before the call, so in consumeAfter(other, insertString(...)) the
  // operand is used first and deleted after. A string is not deleted when it is its own operand.
  if (&other != this && (other.flags_ & kTemporary) != 0) delete &other;
  return result;
}

// ---- assignment ----

int P_STRING::Dup(const char* text) { return assign(text, false, P_COPY); }
int P_STRING::Dup(const u16* text) { return assign(text, true, P_COPY); }
int P_STRING::Dup(const P_STRING* other) {
  if (other == nullptr) {
    cleanup(P_RELEASE);
    return 0;
  }
  return Dup(*other);
}
int P_STRING::Dup(const P_STRING& other) {
  if (&other == this) {  // an owned copy of the own text
    P_STRING copy(*this);
    return Dup(copy);
  }
  View v = PStringAccess::view(other);
  // For a string without text both pointers are null, and assign then empties this one and returns
  // 0.
  return v.wide() ? assign(v.t16, true, P_COPY) : assign(v.t8, false, P_COPY);
}
void P_STRING::Ref(const char* text) { assign(text, false, P_REFERENCE); }
void P_STRING::Ref(const u16* text) { assign(text, true, P_REFERENCE); }
void P_STRING::Ref(P_STRING& other) {
  if (&other == this) return;
  View v = PStringAccess::view(other);
  if ((other.flags_ & kTemporary) != 0) {
    // The temporary goes away now, so its text is taken over rather than referenced.
    char* t8 = PStringAccess::owned8(other);
    u16* t16 = PStringAccess::owned16(other);
    if (t8 != nullptr || t16 != nullptr) {
      cleanup(P_RELEASE);
      // Clearing other's pointer keeps the delete below from freeing the text just taken over. A
      // converted copy in the other width stays with other and is freed with it.
      if (t8 != nullptr) other.text8_ = nullptr;
      else other.text16_ = nullptr;
      PStringAccess::install(*this, t8 != nullptr ? static_cast<void*>(t8) : t16, t16 != nullptr,
                             t16 != nullptr ? kOwned16 : kOwned8);
    } else {
      // The temporary owns no text to hand over, so a text it references is copied.
      Dup(other);
    }
    delete &other;
    return;
  }
  // A 16-bit text is copied, while an 8-bit one is only referenced; other must then keep that text
  // for as long as this string uses it.
  if (v.wide()) assign(v.t16, true, P_COPY);
  else assign(v.t8, false, P_REFERENCE);
}

P_STRING& P_STRING::operator=(const char* text) {
  Dup(text);
  return *this;
}
P_STRING& P_STRING::operator=(const u16* text) {
  Dup(text);
  return *this;
}
// Sums arrive here, because operator+ returns a non-const reference: in a = b + c the temporary is
// copied and then deleted.
P_STRING& P_STRING::operator=(P_STRING& other) {
  if (&other == this) return *this;
  Dup(other);
  consumeAfter(other, 0);
  return *this;
}
P_STRING& P_STRING::operator=(const P_STRING& other) {
  if (&other != this) Dup(other);
  return *this;
}
P_STRING& P_STRING::operator=(char value) { return *this = Number(value).text; }
P_STRING& P_STRING::operator=(short value) { return *this = Number(value).text; }
P_STRING& P_STRING::operator=(unsigned short value) { return *this = Number(value).text; }
P_STRING& P_STRING::operator=(int value) { return *this = Number(value).text; }
P_STRING& P_STRING::operator=(unsigned int value) { return *this = Number(value).text; }
P_STRING& P_STRING::operator=(long value) { return *this = Number(value).text; }
P_STRING& P_STRING::operator=(unsigned long value) { return *this = Number(value).text; }
P_STRING& P_STRING::operator=(double value) { return *this = Number(value).text; }

// ---- access ----

int P_STRING::Length() const { return PStringAccess::view(*this).len; }

// The buffer belongs to the string. For 16-bit text each call converts afresh and frees the
// previous conversion, so an earlier pointer dies at the next call as well as at the next change
// of text.
const char* P_STRING::GetASCII() {
  if (!wide()) return text8_;
  View v = PStringAccess::view(*this);
  char* fresh = static_cast<char*>(copyText(v, v.len, false, nullptr));
  if (text8_ != nullptr) MP_Free(text8_);
  text8_ = fresh;
  return text8_;
}

// The counterpart for 8-bit text, with the same lifetime of the returned buffer. The string's kind
// stays as it was, so its 8-bit text remains the real one.
u16* P_STRING::GetUnicode() {
  if (wide()) return text16_;
  View v = PStringAccess::view(*this);
  if (!v.has()) return nullptr;
  u16* fresh = static_cast<u16*>(copyText(v, v.len, true, nullptr));
  if (text16_ != nullptr) MP_Free(text16_);
  text16_ = fresh;
  return text16_;
}

// These implicit conversions hand out the string's own buffer, so the pointer must not be freed or
// kept beyond the string.
P_STRING::operator const char*() { return GetASCII(); }
P_STRING::operator u16*() { return GetUnicode(); }

int P_STRING::GetInt() {
  const char* t = GetASCII();
  if (t == nullptr) return 0;
  // Leading white space is skipped and reading stops at the first character that is no digit:
  // "12ab" gives 12 and "abc" gives 0. Where long is wider than int, "99999999999" is held at
  // INT_MAX instead of losing its high bits.
  long v = std::strtol(t, nullptr, 10);
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

double P_STRING::GetDouble() {
  const char* t = GetASCII();
  if (t == nullptr) return 0.0;
  while (*t == ' ' || (*t >= '\t' && *t <= '\r')) ++t;
  // from_chars accepts neither leading white space nor a plus sign, so both are skipped by hand.
  // The look at t[1] keeps "+-5" from being read as -5; it fails the digit test below and gives
  // 0.0.
  if (*t == '+' && t[1] != '-' && t[1] != '+') ++t;
  // A number begins with a digit, or a point and a digit, after its sign: "inf" and "nan" are none.
  const char* d = *t == '-' ? t + 1 : t;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!digit(d[0]) && !(d[0] == '.' && digit(d[1]))) return 0.0;
  double v = 0.0;
  auto r = std::from_chars(t, t + std::strlen(t), v, std::chars_format::general);
  // Text after the number is ignored, so "1.5e3x" gives 1500, while a value out of range such as
  // "1e999" gives 0.0.
  return r.ec == std::errc() ? v : 0.0;
}

void P_STRING::Upper() {
  if ((flags_ & 0x7f) == kRef8) Dup(*this);  // never writes into text the string does not own
  // Null for 16-bit text, which stays unchanged, and for a referenced text whose copy failed, so
  // nothing foreign is written.
  if (char* t = PStringAccess::owned8(*this))
    for (; *t != 0; ++t)
      if (*t >= 'a' && *t <= 'z') *t = static_cast<char>(*t - 'a' + 'A');
}

void P_STRING::Lower() {
  if ((flags_ & 0x7f) == kRef8) Dup(*this);
  if (char* t = PStringAccess::owned8(*this))
    for (; *t != 0; ++t)
      if (*t >= 'A' && *t <= 'Z') *t = static_cast<char>(*t - 'A' + 'a');
}

// ---- comparison ----

int P_STRING::Compare(const P_STRING& other, int& count, P_CASE mode) const {
  // The flag true marks the operand as a P_STRING, which lets compareViews tell a string without
  // text from a null character pointer.
  return compareViews(PStringAccess::view(*this), PStringAccess::view(other), true, count, mode);
}
int P_STRING::Compare(const char* other, int& count, P_CASE mode) const {
  return compareViews(PStringAccess::view(*this), view8(other), false, count, mode);
}
int P_STRING::Compare(const u16* other, int& count, P_CASE mode) const {
  return compareViews(PStringAccess::view(*this), view16(other), false, count, mode);
}
int P_STRING::Compare(const P_STRING& other, P_CASE mode) const {
  int n;
  return Compare(other, n, mode);
}
int P_STRING::Compare(const char* other, P_CASE mode) const {
  int n;
  return Compare(other, n, mode);
}
int P_STRING::Compare(const u16* other, P_CASE mode) const {
  int n;
  return Compare(other, n, mode);
}
int P_STRING::Equal(const P_STRING& other) const { return Compare(other, P_EXACT) == 0; }
int P_STRING::Equal(const char* other) const { return Compare(other, P_EXACT) == 0; }
int P_STRING::Equal(const u16* other) const { return Compare(other, P_EXACT) == 0; }
int P_STRING::KindaEqual(const P_STRING& other) const { return Compare(other, P_IGNORECASE) == 0; }
int P_STRING::KindaEqual(const char* other) const { return Compare(other, P_IGNORECASE) == 0; }
int P_STRING::KindaEqual(const u16* other) const { return Compare(other, P_IGNORECASE) == 0; }

// In these operators an operand without text is settled first: against it a string with text
// counts as less, and two strings without text are equal, the same answers Compare gives.
int P_STRING::operator<(const P_STRING& o) const { return !PStringAccess::view(o).has() ? PStringAccess::view(*this).has() : Compare(o) < 0; }
int P_STRING::operator<=(const P_STRING& o) const { return !PStringAccess::view(o).has() ? 1 : Compare(o) <= 0; }
int P_STRING::operator>(const P_STRING& o) const { return !PStringAccess::view(o).has() ? 0 : Compare(o) > 0; }
int P_STRING::operator>=(const P_STRING& o) const { return !PStringAccess::view(o).has() ? !PStringAccess::view(*this).has() : Compare(o) >= 0; }
int P_STRING::operator==(const P_STRING& o) const { return !PStringAccess::view(o).has() ? !PStringAccess::view(*this).has() : Compare(o) == 0; }
int P_STRING::operator!=(const P_STRING& o) const { return !PStringAccess::view(o).has() ? PStringAccess::view(*this).has() : Compare(o) != 0; }

// ---- changing text ----

int P_STRING::Concat(const char* text) { return append(text, false, -1); }
int P_STRING::Concat(const u16* text) { return append(text, true, -1); }
int P_STRING::Concat(const P_STRING& other) { return insertString(other, -1); }
// Overload choice decides ownership: a non-const operand is deleted here if it is a temporary,
// while the const form above leaves it.
int P_STRING::Concat(P_STRING& other) { return consumeAfter(other, insertString(other, -1)); }
int P_STRING::operator+=(const char* text) { return Concat(text); }
int P_STRING::operator+=(const u16* text) { return Concat(text); }
int P_STRING::operator+=(const P_STRING& other) { return Concat(other); }
int P_STRING::operator+=(P_STRING& other) { return Concat(other); }
int P_STRING::operator+=(char value) { return Concat(Number(value).text); }
int P_STRING::operator+=(short value) { return Concat(Number(value).text); }
int P_STRING::operator+=(unsigned short value) { return Concat(Number(value).text); }
int P_STRING::operator+=(int value) { return Concat(Number(value).text); }
int P_STRING::operator+=(unsigned int value) { return Concat(Number(value).text); }
int P_STRING::operator+=(long value) { return Concat(Number(value).text); }
int P_STRING::operator+=(unsigned long value) { return Concat(Number(value).text); }
int P_STRING::operator+=(double value) { return Concat(Number(value).text); }

// A negative position inserts nowhere (-1 would append); a string without text still becomes a copy.
constexpr int kNowhere = -2;
int P_STRING::Insert(const char* text, int pos) { return append(text, false, pos < 0 ? kNowhere : pos); }
int P_STRING::Insert(const u16* text, int pos) { return append(text, true, pos < 0 ? kNowhere : pos); }
// pos -1 appends.
int P_STRING::insertString(const P_STRING& other, int pos) {
  // A separate copy keeps the operand apart from the text being changed: "ab" inserted into itself
  // at 1 gives "aabb".
  if (&other == this) {
    P_STRING copy(*this);
    return insertString(copy, pos);
  }
  View v = PStringAccess::view(other);
  // An operand without text passes a null pointer, and append then returns 0 and changes nothing.
  return v.wide() ? append(v.t16, true, pos) : append(v.t8, false, pos);
}
int P_STRING::Insert(const P_STRING& other, int pos) { return insertString(other, pos < 0 ? kNowhere : pos); }
int P_STRING::Insert(P_STRING& other, int pos) { return consumeAfter(other, insertString(other, pos < 0 ? kNowhere : pos)); }

// The left operand of an addition: a temporary is reused (it would be copied and consumed), any other
// string is copied into a new temporary.
P_STRING& P_STRING::plus() const {
  auto* self = const_cast<P_STRING*>(this);
  if ((flags_ & kTemporary) != 0) return *self;
  P_STRING* t = new P_STRING(*this);
  if (t == nullptr) {
    // Shared by all failed additions and emptied each time, so callers must not keep the reference
    // as a string of their own.
    static P_STRING outOfMemory;  // not a temporary: nothing consumes it
    outOfMemory.cleanup(P_RELEASE);
    return outOfMemory;
  }
  // From here on the string has to end in an operation that consumes it or in a delete by the
  // caller.
  t->flags_ |= kTemporary;
  return *t;
}

// In a + "x" + b the first step makes the temporary and the second appends to the same object, so
// a chain needs one new P_STRING however long it is. The result of Concat is dropped, so a cut or
// failed addition is not reported.
P_STRING& P_STRING::operator+(const char* text) const {
  P_STRING& r = plus();
  r.Concat(text);
  return r;
}
P_STRING& P_STRING::operator+(const u16* text) const {
  P_STRING& r = plus();
  r.Concat(text);
  return r;
}
P_STRING& P_STRING::operator+(const P_STRING& other) const {
  P_STRING& r = plus();
  r.Concat(other);
  return r;
}
// A temporary on the right, as in a + (b + c), is deleted once its text has been appended.
P_STRING& P_STRING::operator+(P_STRING& other) const {
  P_STRING& r = plus();
  r.Concat(other);
  return r;
}
P_STRING& P_STRING::operator+(char value) const { return *this + Number(value).text; }
P_STRING& P_STRING::operator+(short value) const { return *this + Number(value).text; }
P_STRING& P_STRING::operator+(unsigned short value) const { return *this + Number(value).text; }
P_STRING& P_STRING::operator+(int value) const { return *this + Number(value).text; }
P_STRING& P_STRING::operator+(unsigned int value) const { return *this + Number(value).text; }
P_STRING& P_STRING::operator+(long value) const { return *this + Number(value).text; }
P_STRING& P_STRING::operator+(unsigned long value) const { return *this + Number(value).text; }
P_STRING& P_STRING::operator+(double value) const { return *this + Number(value).text; }

// ---- substrings and search ----

P_STRING* P_STRING::operator()(int index, int count) const {
  View v = PStringAccess::view(*this);
  // An index equal to the length is allowed and gives a string of length 0; one beyond it gives
  // null.
  if (!v.has() || index < 0 || count < 0 || index > v.len) return nullptr;
  // Comparing with v.len - index avoids forming index + count, which could overflow. For "abcdef"
  // with index 4 and count 10, n is 2 and the result "ef".
  int n = count < v.len - index ? count : v.len - index;
  P_STRING* s = new P_STRING;
  if (s == nullptr) return nullptr;
  View part = v;
  if (v.wide()) part.t16 += index;
  else part.t8 += index;
  part.len = n;
  // If the copy fails the caller still gets a string to delete, but one without text.
  if (void* buf = copyText(part, n, v.wide(), nullptr))
    PStringAccess::install(*s, buf, v.wide(), v.wide() ? kOwned16 : kOwned8);
  return s;
}

// An index past the end makes the count negative, which the two-argument form answers with null.
P_STRING* P_STRING::operator()(int index) const { return (*this)(index, Length() - index); }

namespace {

// The text's length stands for not found, and also answers a bad position or a missing set. In
// "a,b" with set "," the search from 0 returns 1 and the one from 2 returns 3.
int nextPos(const View& me, const View& set, int pos, bool wanted) {
  if (!set.has() || pos < 0 || pos > me.len) return me.len;
  for (int i = pos; i < me.len; ++i)
    if (inSet(me.unit(i), set) == wanted) return i;
  return me.len;
}

// Searches backwards and answers -1 for not found. Position -1, or one past the end, starts at the
// last character, so in "a,b,c" the last comma is found at 3. A text of length 0 turns pos into -1
// and finds nothing.
int lastPos(const View& me, const View& set, int pos, bool wanted) {
  if (pos == -1 || pos >= me.len) pos = me.len - 1;
  if (!set.has() || pos < 0) return -1;
  for (int i = pos; i >= 0; --i)
    if (inSet(me.unit(i), set) == wanted) return i;
  return -1;
}

}  // namespace

int P_STRING::NextPosInSet(const char* set, int pos) const { return nextPos(PStringAccess::view(*this), view8(set), pos, true); }
int P_STRING::NextPosInSet(const P_STRING& set, int pos) const { return nextPos(PStringAccess::view(*this), PStringAccess::view(set), pos, true); }
int P_STRING::NextPosInSet(const u16* set, int pos) const { return nextPos(PStringAccess::view(*this), view16(set), pos, true); }
int P_STRING::NextPosNotInSet(const char* set, int pos) const { return nextPos(PStringAccess::view(*this), view8(set), pos, false); }
int P_STRING::NextPosNotInSet(const P_STRING& set, int pos) const { return nextPos(PStringAccess::view(*this), PStringAccess::view(set), pos, false); }
int P_STRING::NextPosNotInSet(const u16* set, int pos) const { return nextPos(PStringAccess::view(*this), view16(set), pos, false); }
int P_STRING::LastPosInSet(const char* set, int pos) const { return lastPos(PStringAccess::view(*this), view8(set), pos, true); }
int P_STRING::LastPosInSet(const P_STRING& set, int pos) const { return lastPos(PStringAccess::view(*this), PStringAccess::view(set), pos, true); }
int P_STRING::LastPosInSet(const u16* set, int pos) const { return lastPos(PStringAccess::view(*this), view16(set), pos, true); }
int P_STRING::LastPosNotInSet(const char* set, int pos) const { return lastPos(PStringAccess::view(*this), view8(set), pos, false); }
int P_STRING::LastPosNotInSet(const P_STRING& set, int pos) const { return lastPos(PStringAccess::view(*this), PStringAccess::view(set), pos, false); }
int P_STRING::LastPosNotInSet(const u16* set, int pos) const { return lastPos(PStringAccess::view(*this), view16(set), pos, false); }

namespace {

P_STRING* deleteFirst(const P_STRING* s, const View& sub) {
  if (s == nullptr) return nullptr;
  P_STRING* result = new P_STRING(*s);  // same width as s, owned
  if (result == nullptr) return nullptr;
  View me = PStringAccess::view(*s);
  // With nothing to delete the caller still gets a new string, a plain copy.
  if (!sub.has() || sub.len == 0) return result;
  // Units are compared widened, so s and sub may differ in width. The search runs over s, and the
  // position holds in the copy as well.
  for (int p = 0; p + sub.len <= me.len; ++p) {
    int k = 0;
    while (k < sub.len && me.unit(p + k) == sub.unit(k)) ++k;
    if (k < sub.len) continue;
    // The + 1 takes the terminator along: deleting "bc" from "abcbc" at p = 1 moves 5 - 1 - 2 + 1
    // = 3 bytes and leaves "abc". The break after the move limits the deletion to the first match.
    if (char* t = PStringAccess::owned8(*result)) std::memmove(t + p, t + p + sub.len, me.len - p - sub.len + 1);
    if (u16* t = PStringAccess::owned16(*result))
      std::memmove(t + p, t + p + sub.len, (me.len - p - sub.len + 1) * sizeof(u16));
    break;
  }
  return result;
}

}  // namespace

// The arguments are left alone and the result is a new string for the caller to delete; null comes
// from a null s or a failed allocation.
P_STRING* PStrDelete(const P_STRING* s, const P_STRING* sub) {
  return deleteFirst(s, sub != nullptr ? PStringAccess::view(*sub) : View{});
}
P_STRING* PStrDelete(const P_STRING* s, const char* sub) { return deleteFirst(s, view8(sub)); }

// ---- string lists ----

P_STRINGLIST::P_STRINGLIST(const P_STRINGLIST& other) : TLIST() { copyFrom(other); }
P_STRINGLIST::~P_STRINGLIST() = default;
TLIST* P_STRINGLIST::NewList() { return new (GetMemPool()) P_STRINGLIST; }
MEM_POOL P_STRINGLIST::GetMemPool() { return P_STRING::GetLocalPool(); }

// These typed wrappers sit over a list of untyped items. The casts on the way out hold only while
// nothing but P_STRING pointers goes in.
int P_STRINGLIST::AddToList(P_STRING* s) { return TLIST::AddToList(s); }
int P_STRINGLIST::AddToList(P_STRING* s, int n) { return TLIST::AddToList(s, n); }
// Takes void*, so the compiler does not check that the item is a P_STRING; the caller has to see
// to it.
int P_STRINGLIST::AddToList(void* s, LIST* node) { return TLIST::AddToList(s, node); }
int P_STRINGLIST::AddToFront(P_STRING* s) { return TLIST::AddToFront(s); }
int P_STRINGLIST::DeleteFromList(P_STRING* s) { return TLIST::DeleteFromList(s); }
// The cast is valid only if the copy is itself a P_STRINGLIST, the type NewList makes.
P_STRINGLIST* P_STRINGLIST::DuplicateList() { return static_cast<P_STRINGLIST*>(TLIST::DuplicateList()); }
P_STRING* P_STRINGLIST::Replace(LIST* node, P_STRING* s) { return static_cast<P_STRING*>(TLIST::Replace(node, s)); }
P_STRING* P_STRINGLIST::GetFirst() { return static_cast<P_STRING*>(TLIST::GetFirst()); }
P_STRING* P_STRINGLIST::GetNext() { return static_cast<P_STRING*>(TLIST::GetNext()); }
// The cast to void* selects the TLIST overload that takes an item, not the one that takes a node.
P_STRING* P_STRINGLIST::GetNext(P_STRING* s) { return static_cast<P_STRING*>(TLIST::GetNext(static_cast<void*>(s))); }
P_STRING* P_STRINGLIST::GetNext(LIST* node) { return static_cast<P_STRING*>(TLIST::GetNext(node)); }
P_STRING* P_STRINGLIST::GetPrevious() { return static_cast<P_STRING*>(TLIST::GetPrevious()); }
P_STRING* P_STRINGLIST::GetPrevious(P_STRING* s) { return static_cast<P_STRING*>(TLIST::GetPrevious(static_cast<void*>(s))); }
P_STRING* P_STRINGLIST::GetPrevious(LIST* node) { return static_cast<P_STRING*>(TLIST::GetPrevious(node)); }
P_STRING* P_STRINGLIST::GetLast() { return static_cast<P_STRING*>(TLIST::GetLast()); }
P_STRING* P_STRINGLIST::GetNth(int n) { return static_cast<P_STRING*>(TLIST::GetNth(n)); }
P_STRING* P_STRINGLIST::GetCurrent() { return static_cast<P_STRING*>(TLIST::GetCurrent()); }
P_STRING* P_STRINGLIST::GetCurrent(LIST* node) { return static_cast<P_STRING*>(TLIST::GetCurrent(node)); }
int P_STRINGLIST::Reset() { return TLIST::Reset(); }
int P_STRINGLIST::Reset(LIST* node) { return TLIST::Reset(node); }
int P_STRINGLIST::Merge(P_STRINGLIST* other) { return TLIST::Merge(other); }

void P_STRINGLIST::DeleteEverything() {
  TLIST::Reset();
  while (!IsEmpty()) {
    // The item is read before its node is removed and deleted last, so the list does not point to
    // a deleted string at any step. The strings must come from new and stand in the list once
    // each, or the same one would be deleted twice.
    auto* s = static_cast<P_STRING*>(GetHead()->GetItem());
    TLIST::DeleteFirst();
    delete s;
  }
}
