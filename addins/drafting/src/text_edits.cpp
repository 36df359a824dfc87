// The text commands' string work.
#include "text_edits.h"

namespace textedits {

namespace {
// Plain range tests, independent of the locale; a byte outside ASCII is neither upper nor lower
// case.
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
}  // namespace

SHORT NextJustification(SHORT value, SHORT last) {
  if (value < 0 || value > last) return value;
  return value == last ? SHORT(0) : SHORT(value + 1);
}

std::string UpperCase(std::string s) {
  for (char& c : s)
    if (IsLower(c)) c = char(c - 32);
  return s;
}

std::string LowerCase(std::string s) {
  for (char& c : s)
    if (IsUpper(c)) c = char(c + 32);
  return s;
}

std::string MixedCase(std::string s) {
  // Lowering everything first lets the loop find each run by IsLower alone and raise just its
  // first letter.
  s = LowerCase(std::move(s));
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && !IsLower(s[i])) ++i;
    if (i == s.size()) break;
    s[i] = char(s[i] - 32);
    ++i;
    while (i < s.size() && IsLower(s[i])) ++i;
  }
  return s;
}

std::string RemoveCodes(const std::string& s, const std::string& code) {
  std::string out;
  size_t at = 0;
  // Each search resumes behind the code just found: "a%%ub%%uc" gives "a", then "b", and the tail
  // "c" follows below. The code must not be empty, or at would never advance.
  for (size_t p; (p = s.find(code, at)) != std::string::npos; at = p + code.size()) out.append(s, at, p - at);
  out.append(s, at, std::string::npos);
  return out;
}

// Taking the old codes out first keeps a repeated command from doubling them: "%%uabc%%u" stays as
// it is.
std::string AddCodes(const std::string& s, const std::string& code) { return code + RemoveCodes(s, code) + code; }

// Fold reads m_ignoreCase, so the flag is set before the body runs.
Search::Search(std::string text, bool ignoreCase) : m_ignoreCase(ignoreCase) { m_text = Fold(std::move(text)); }

std::string Search::Fold(std::string s) const { return m_ignoreCase ? LowerCase(std::move(s)) : s; }

bool Search::In(const std::string& s) const { return !m_text.empty() && Fold(s).find(m_text) != std::string::npos; }

std::string Search::ReplaceIn(const std::string& s, const std::string& replacement) const {
  if (m_text.empty()) return s;
  // Folding keeps the length, so positions found in folded also hold in s.
  std::string folded = Fold(s), out;
  size_t at = 0;
  for (size_t p; (p = folded.find(m_text, at)) != std::string::npos; at = p + m_text.size())
    out.append(s, at, p - at).append(replacement);
  out.append(s, at, std::string::npos);
  return out;
}

}  // namespace textedits
