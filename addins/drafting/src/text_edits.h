// The text commands' string work: case, underline and overscore codes, and searching. Whole strings are
// worked on, however long.
#pragma once

#include <string>

#include <windows.h>

namespace textedits {

// 0 -> 1 -> ... -> last -> 0; a value outside 0..last stays.
SHORT NextJustification(SHORT value, SHORT last);
// Only the ASCII letters change.
std::string UpperCase(std::string s);
std::string LowerCase(std::string s);
// Every run of letters begins with a capital, the rest lower case ("rock'n 2nd" -> "Rock'N 2Nd").
std::string MixedCase(std::string s);
// The text with every code taken out (left to right, no overlap), then between two codes.
std::string AddCodes(const std::string& s, const std::string& code);
std::string RemoveCodes(const std::string& s, const std::string& code);

// A search text, matched as typed or, with ignoreCase, whatever the ASCII case.
class Search {
 public:
  Search(std::string text, bool ignoreCase);
  bool Empty() const { return m_text.empty(); }
  bool In(const std::string& s) const;
  // Every occurrence, left to right without overlap, by the replacement; the rest keeps its own case.
  std::string ReplaceIn(const std::string& s, const std::string& replacement) const;

 private:
  std::string Fold(std::string s) const;
  std::string m_text;
  bool m_ignoreCase;
};

}  // namespace textedits
