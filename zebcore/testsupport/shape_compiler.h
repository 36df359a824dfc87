// A small compiler from readable shape text to compiled shape files, text fonts and big fonts, for
// the tests only (no font of any other origin is used). The source is the usual readable form:
//   *NUMBER,LENGTH,NAME
//   byte,byte,(dx,dy),...,0
// where a number written with a leading 0 is hexadecimal (064 is 0x64) and LENGTH is ignored (the
// compiler counts). Options produce the damaged files the loader must survive.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace shapec {

struct Shape {
  int number = 0;
  std::string name;
  std::vector<uint8_t> bytes;
  int length = -1;  // index length written instead of the true one (-1: the true one)
};

inline long parseNumber(const std::string& t) {
  std::string s;
  for (char c : t)
    if (c != '(' && c != ')' && c != ' ' && c != '\t' && c != '\r') s += c;
  if (s.empty()) return 0;
  bool negative = s[0] == '-';
  if (negative || s[0] == '+') s.erase(0, 1);
  long v = s.size() > 1 && s[0] == '0' ? std::strtol(s.c_str(), nullptr, 16) : std::strtol(s.c_str(), nullptr, 10);
  return negative ? -v : v;
}

inline std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  for (std::string item; std::getline(ss, item, ',');) out.push_back(item);
  return out;
}

inline std::vector<Shape> Parse(const std::string& text) {
  std::vector<Shape> shapes;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t comment = line.find(';');
    if (comment != std::string::npos) line.erase(comment);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (line[0] == '*') {
      std::vector<std::string> head = split(line.substr(1));
      Shape s;
      s.number = static_cast<int>(parseNumber(head.at(0)));
      if (head.size() > 2) s.name = head[2];
      shapes.push_back(s);
      continue;
    }
    for (const std::string& item : split(line))
      if (item.find_first_not_of(" \t()") != std::string::npos)
        shapes.back().bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(parseNumber(item))));
  }
  return shapes;
}

inline void put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}

inline void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<int>(v & 0xffff));
  put16(out, static_cast<int>(v >> 16));
}

inline std::string definition(const Shape& s) {
  std::string d = s.name;
  d += '\0';
  d.append(s.bytes.begin(), s.bytes.end());
  return d;
}

struct FileOptions {
  std::string version = "1.0";  // "1.0" or "1.1"
  bool descending = false;      // index and definitions in descending order (an unsorted file)
  int countOverride = -9999;    // entry count written instead of the true one
};

// A text font or shape library: definitions in ascending shape-number order.
inline std::string ShapeFile(std::vector<Shape> shapes, const FileOptions& o = {}) {
  std::stable_sort(shapes.begin(), shapes.end(), [&](const Shape& a, const Shape& b) {
    return o.descending ? a.number > b.number : a.number < b.number;
  });
  std::string out = "AutoCAD-86 shapes " + o.version + "\r\n\x1a";
  int low = 0xffff, high = 0;
  for (const Shape& s : shapes) low = std::min(low, s.number), high = std::max(high, s.number);
  put16(out, shapes.empty() ? 0 : low);
  put16(out, high);
  put16(out, o.countOverride != -9999 ? o.countOverride : static_cast<int>(shapes.size()));
  for (const Shape& s : shapes) {
    put16(out, s.number);
    put16(out, s.length >= 0 ? s.length : static_cast<int>(definition(s).size()));
  }
  for (const Shape& s : shapes) out += definition(s);
  return out + "EOF";
}

struct BigFontOptions {
  std::vector<int> ranges = {0x81, 0x9f};  // first and last lead byte of each range
  int height = 8;
  int rangeCountOverride = -9999;
  int64_t infoOffsetOverride = -1;  // where the index says the information shape starts
};

// A big font: header, escape ranges, the index (information shape first), then the definitions.
// Shape names of the definitions are cut to two characters, as the format holds them.
inline std::string BigFontFile(const std::vector<Shape>& shapes, const BigFontOptions& o = {}) {
  std::string out = "AutoCAD-86 bigfont 1.0\r\n\x1a";
  put16(out, static_cast<int>(shapes.size()) + 1);
  put16(out, static_cast<int>(shapes.size()));
  put16(out, o.rangeCountOverride != -9999 ? o.rangeCountOverride : static_cast<int>(o.ranges.size() / 2));
  for (int lead : o.ranges) put16(out, lead);
  const std::size_t indexAt = out.size();
  std::string info = std::string("test big font") + '\0' + static_cast<char>(o.height) + '\0' + '\0' + '\0';
  std::vector<std::string> defs;
  for (const Shape& s : shapes) {
    std::string d = s.name.substr(0, 2);
    d += '\0';
    d.append(s.bytes.begin(), s.bytes.end());
    defs.push_back(d);
  }
  uint32_t offset = static_cast<uint32_t>(indexAt + 8 * (shapes.size() + 1));
  put16(out, 0);
  put16(out, static_cast<int>(info.size()));
  put32(out, o.infoOffsetOverride >= 0 ? static_cast<uint32_t>(o.infoOffsetOverride) : offset);
  offset += static_cast<uint32_t>(info.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    put16(out, shapes[i].number);
    put16(out, shapes[i].length >= 0 ? shapes[i].length : static_cast<int>(defs[i].size()));
    put32(out, offset);
    offset += static_cast<uint32_t>(defs[i].size());
  }
  out += info;
  for (const std::string& d : defs) out += d;
  return out;
}

inline void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace shapec
