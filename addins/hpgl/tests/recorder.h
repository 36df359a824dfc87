// Test helpers: a converter reading a plot from a string, and an output that writes what it gets as text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "hpgl/output.h"

// One line per entity: "L1 x,y x,y", "A1 cx,cy r start end", "C1 cx,cy r", "P1 x,y x,y ...",
// "T1 x,y 'text'"; the number after the letter is the pen. Coordinates are rounded to 0.01.
class Recorder : public HpglOutput {
 public:
  std::vector<std::string> lines;
  std::vector<HpglText> texts;

  static std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    std::string s = b;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
  }
  static std::string Pt(HpglPoint p) { return Num(p.x) + "," + Num(p.y); }

  void Line(int pen, HpglPoint a, HpglPoint b) override {
    lines.push_back("L" + std::to_string(pen) + " " + Pt(a) + " " + Pt(b));
  }
  void Arc(int pen, HpglPoint c, double r, double s, double e) override {
    lines.push_back("A" + std::to_string(pen) + " " + Pt(c) + " " + Num(r) + " " + Num(s) + " " + Num(e));
  }
  void Circle(int pen, HpglPoint c, double r) override {
    lines.push_back("C" + std::to_string(pen) + " " + Pt(c) + " " + Num(r));
  }
  void Polyline(int pen, const HpglPoint* p, int n) override {
    std::string s = "P" + std::to_string(pen);
    for (int i = 0; i < n; ++i) s += " " + Pt(p[i]);
    lines.push_back(s);
  }
  void Text(int pen, const HpglText& t) override {
    lines.push_back("T" + std::to_string(pen) + " " + Pt(t.insertion) + " '" + std::string(t.text, t.length) + "'");
    texts.push_back(t);
  }
  std::string Joined() const {
    std::string s;
    for (const std::string& l : lines) s += (s.empty() ? "" : "; ") + l;
    return s;
  }
};

// A converter over a plot text, with drawing units equal to plotter units.
struct PlotFromText {
  std::string text;
  CHpglConverter c;
  explicit PlotFromText(std::string t, int minimumVertices = 20) : text(std::move(t)) {
    c.InitDefaults();
    c.xScale = c.yScale = 1;
    c.minimumVertices = minimumVertices;
    c.OpenMemory(text.data(), text.size());
  }
};

// PE encoding of a whole number (sign in bit 0, base-64 or base-32 digits, least significant first).
inline std::string Pe(long v, bool sevenBit = false) {
  unsigned long value = (static_cast<unsigned long>(v < 0 ? -v : v) << 1) | (v < 0 ? 1 : 0);
  const unsigned base = sevenBit ? 32 : 64;
  std::string s;
  while (value >= base) {
    s += static_cast<char>(63 + value % base);
    value /= base;
  }
  s += static_cast<char>((sevenBit ? 95 : 191) + value);
  return s;
}

// Test names from the case names of a table.
struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string n = info.param.name;
    for (char& ch : n)
      if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) ch = '_';
    return n;
  }
};

// Converts the whole plot and answers what reached the output.
inline std::string Converted(const std::string& plot, int minimumVertices = 20, HpglEntityKind* last = nullptr) {
  PlotFromText p(plot, minimumVertices);
  Recorder r;
  HpglEntityKind k = ConvertPlot(p.c, r);
  if (last) *last = k;
  return r.Joined();
}
