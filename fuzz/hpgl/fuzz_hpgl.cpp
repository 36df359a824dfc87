// Reads any input as a plot to its end, handing every result to an output that touches its data.
#include <cstddef>
#include <cstdint>

#include "hpgl/output.h"

namespace {

struct Touching : HpglOutput {
  double sum = 0;
  void Line(int pen, HpglPoint a, HpglPoint b) override { sum += pen + a.x + b.y; }
  void Arc(int pen, HpglPoint c, double r, double s, double e) override { sum += pen + c.x + r + s + e; }
  void Circle(int pen, HpglPoint c, double r) override { sum += pen + c.y + r; }
  void Polyline(int pen, const HpglPoint* p, int n) override {
    for (int i = 0; i < n; ++i) sum += pen + p[i].x + p[i].y;
  }
  void Text(int pen, const HpglText& t) override {
    for (int i = 0; i < t.length; ++i) sum += pen + t.text[i];
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CHpglConverter* c = new CHpglConverter;
  c->InitDefaults();
  c->OpenMemory(data, size);
  Touching out;
  // Every result consumes input, so a plot that yields more results than this never ends.
  const size_t limit = 10 * size + 100;
  for (size_t steps = 0;; ++steps) {
    if (steps > limit) __builtin_trap();
    HpglEntityKind k = c->NextEntity();
    if (k == kHpglEnd || k == kHpglReadError) break;
    DeliverEntity(*c, k, out);
  }
  c->CloseInput();
  return 0;
}
