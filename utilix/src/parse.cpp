/*
 * Cuts words, numbers and bracketed vectors out of a text, moving position_ forward as it reads. A
 * parser holds just a pointer to its P_STRING and the length measured at construction, so that
 * string has to outlive the parser and keep its text unchanged. The reads rest on the string's
 * position searches, which answer the text's length when nothing is found. Strings handed out are
 * newly allocated and belong to the caller.
 */
#include "internal.h"
#include "utx_clist.h"

#include <cstring>

namespace {
const P_STRING kWhite(" \t", P_REFERENCE);
}

cParseString::cParseString(const P_STRING& text) : text_(&text), length_(text.Length()), position_(0) {}

cParseString& cParseString::operator=(const cParseString& other) {
  text_ = other.text_;
  length_ = other.length_;
  position_ = other.position_;
  return *this;
}

P_STRING* cParseString::word(int from, int to) const {
  if (to > length_) to = length_;
  return (*text_)(from, to > from ? to - from : 0);
}

P_STRING* cParseString::GetNextWord(P_STRING* starts, P_STRING* terminators, P_STRING* escapes) {
  const P_STRING& t = *text_;
  if (position_ >= length_) return nullptr;
  int s, begin;
  if (starts != nullptr) {
    s = t.NextPosInSet(*starts, position_);
    begin = s + 1;
  } else {
    s = t.NextPosNotInSet(kWhite, position_);
    begin = s;
  }
  if (s >= length_) {
    position_ = length_;
    return nullptr;
  }
  int e;
  if (terminators != nullptr) {
    e = t.NextPosInSet(*terminators, s + 1);
    // The terminator is consumed: "key=7" with terminator "=" gives e = 3, returns "key" and goes
    // on at 4. Without a terminator position_ lands one past the length, which the next call takes
    // as the end.
    position_ = e + 1;
    // a terminator right after an escape character does not end the word
    while (escapes != nullptr && e < length_ && e > 0 && t.NextPosInSet(*escapes, e - 1) == e - 1) {
      // In a\,b,c with terminator "," and escape "\" the hit at 2 is escaped, so the word runs to
      // 4 and keeps its escape character.
      e = t.NextPosInSet(*terminators, e + 1);
      position_ = e + 1;
    }
  } else {
    e = t.NextPosInSet(kWhite, s);
    position_ = e;
  }
  return word(begin, e);
}

namespace {

// The next white-space-delimited word read as a number: 1, or 0 at the end.
template <class T, class Read>
int nextNumber(cParseString& p, T* out, Read read) {
  P_STRING* w = p.GetNextWord(nullptr, nullptr, nullptr);
  if (w == nullptr) return 0;
  // A null out still consumes the word, which skips a number.
  if (out != nullptr) *out = static_cast<T>(read(*w));
  delete w;
  return 1;
}

}  // namespace

int cParseString::GetNextInt(int* out) { return nextNumber(*this, out, [](P_STRING& w) { return w.GetInt(); }); }
int cParseString::GetNextLong(long* out) { return nextNumber(*this, out, [](P_STRING& w) { return w.GetInt(); }); }
int cParseString::GetNextDouble(double* out) {
  return nextNumber(*this, out, [](P_STRING& w) { return w.GetDouble(); });
}

int cParseString::GetNextVector(P_STRING** a, P_STRING** b, P_STRING** c, P_STRING** d) {
  P_STRING** outs[4] = {a, b, c, d};
  for (P_STRING** o : outs)
    if (o != nullptr) *o = nullptr;
  const P_STRING& t = *text_;
  int p = t.NextPosNotInSet(kWhite, position_);
  P_STRING* open = p < length_ ? t(p, 1) : nullptr;
  const bool isOpen = open != nullptr && open->Equal("(");
  delete open;
  if (!isOpen) {
    position_ = p;
    return 0;
  }
  const int close = t.NextPosInSet(")", p);
  int start = p + 1;
  for (int k = 0; k < 4; ++k) {
    // For "(1, 2)" the separators are at 2 and 5, giving "1" and " 2" with its blank, and the
    // result 2.
    const int sep = t.NextPosInSet(",)", start);
    if (outs[k] != nullptr) *outs[k] = word(start, sep);
    position_ = sep + 1;
    if (sep >= close || sep >= length_ || k == 3) return k + 1;
    start = sep + 1;
  }
  return 4;
}

P_STRING* cParseString::GetRemainder(int skipWhite) {
  if (position_ >= length_ - 1) return nullptr;
  const P_STRING& t = *text_;
  int p = skipWhite ? t.NextPosNotInSet(kWhite, position_) : position_;
  int e = t.NextPosInSet("\n", p);
  position_ = length_;
  // Fewer than two characters count as no remainder, although position_ is already at the end;
  // text after a line break is passed over too.
  return e - p >= 2 ? word(p, e) : nullptr;
}
