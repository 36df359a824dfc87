// Comparison with an outside converter (hp2xx) on small generated plots, and its sample files read
// to their end.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "recorder.h"

namespace {

// Generated plots are drawn twice, by the hp2xx process and by ConvertPlot, and both results are
// boiled down to lists of pen-down segments that must agree in count, order and position.
// OracleSegments gets its list by parsing the program's text output, OurSegments by collecting
// output callbacks in SegmentRecorder. Both lists are filled through Add, so zero-length strokes
// vanish on both sides alike. The second test needs no reference result: it steps through the
// installed samples entity by entity and checks that reading stops at the end of the plot rather
// than on an error.
const char* const kOracle = "/usr/bin/hp2xx";
const char* const kSamples = "/usr/share/doc/hp2xx/hp-tests";

struct Segment {
  HpglPoint a, b;
};

// The exit status is not looked at. A command that cannot start gives an empty string, which the
// tests catch by asserting that the result is not empty.
std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The comparison is exact. It drops the opening PD0,0 dot, which is needed to find the shift but
// has no length to compare.
void Add(std::vector<Segment>& list, HpglPoint a, HpglPoint b) {
  if (a.x != b.x || a.y != b.y) list.push_back({a, b});
}

// The pen-down segments the outside converter draws, moved back by its shift of the picture (the
// plot starts with a dot at the origin, the first position it reports).
std::vector<Segment> OracleSegments(const std::string& plot) {
  char path[] = "/tmp/hpgl-oracle-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return {};
  bool written = write(fd, plot.data(), plot.size()) == static_cast<ssize_t>(plot.size());
  close(fd);
  if (!written) return {};
  // CommandOutput returns after pclose has waited for the process, so the temporary file can be
  // removed right afterwards.
  std::string out = CommandOutput(std::string(kOracle) + " -q -t -m hpgl -f - " + Quoted(path) + " 2>/dev/null");
  unlink(path);
  std::vector<Segment> list;
  HpglPoint cur{0, 0}, shift{0, 0};
  bool first = true;
  size_t i = 0;
  while ((i = out.find_first_of("UD", i)) != std::string::npos) {
    bool down = out[i] == 'D';
    double x, y;
    // A U or D counts when P stands before it and two numbers follow. A bare "PU;" or a letter
    // from other text is stepped over.
    if (i == 0 || out[i - 1] != 'P' || std::sscanf(out.c_str() + i + 1, "%lf,%lf", &x, &y) != 2) {
      ++i;
      continue;
    }
    // With a first position of 40,30, a later PD50,30 becomes a segment ending at 10,0.
    if (first) shift = {x, y};
    first = false;
    HpglPoint p{x - shift.x, y - shift.y};
    if (down) Add(list, cur, p);
    // Pen-up moves update the position too, since the next stroke starts there.
    cur = p;
    ++i;
  }
  return list;
}

// Arcs, circles and texts are ignored because the cases should yield none. A curve that did arrive
// would leave its strokes out and show up as a difference in count.
struct SegmentRecorder : HpglOutput {
  std::vector<Segment> list;
  void Line(int, HpglPoint a, HpglPoint b) override { Add(list, a, b); }
  void Arc(int, HpglPoint, double, double, double) override {}
  void Circle(int, HpglPoint, double) override {}
  void Polyline(int, const HpglPoint* p, int n) override {
    for (int i = 0; i + 1 < n; ++i) Add(list, p[i], p[i + 1]);
  }
  void Text(int, const HpglText&) override {}
};

std::vector<Segment> OurSegments(const std::string& plot) {
  PlotFromText p(plot, 100000);  // no run is reduced, so every segment stays as drawn
  SegmentRecorder r;
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_EQ(ConvertPlot(p.c, r), kHpglEnd);
  return r.list;
}

std::string Describe(const std::vector<Segment>& list) {
  std::string s;
  for (const Segment& g : list) s += Recorder::Pt(g.a) + "-" + Recorder::Pt(g.b) + " ";
  return s;
}

// One PD instruction with 1200 points: 3,11 then 6,22 up to 18,66, back to 21,0, and so on to
// 3600,33. Neighbouring points always differ, so Add drops none of them.
std::string Zigzag() {
  std::string s = "PU0,0;PD";
  for (int i = 1; i <= 1200; ++i) s += std::to_string(i * 3) + "," + std::to_string((i % 7) * 11) + (i < 1200 ? "," : ";");
  return s;
}

struct OracleCase {
  const char* name;
  std::string plot;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name; }

class OracleTest : public testing::TestWithParam<OracleCase> {};

TEST_P(OracleTest, SameSegmentsAsTheOutsideConverter) {
  if (access(kOracle, X_OK) != 0) GTEST_SKIP() << "hp2xx is not installed";
  const std::string plot = "IN;SP1;PU0,0;PD0,0;" + GetParam().plot;
  std::vector<Segment> theirs = OracleSegments(plot), ours = OurSegments(plot);
  // Without this check, two empty lists would pass as equal.
  ASSERT_FALSE(theirs.empty());
  // Fatal, because the loop below indexes both lists by the length of ours.
  ASSERT_EQ(ours.size(), theirs.size()) << "ours:   " << Describe(ours) << "\ntheirs: " << Describe(theirs);
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_NEAR(ours[i].a.x, theirs[i].a.x, 1e-3) << i;
    EXPECT_NEAR(ours[i].a.y, theirs[i].a.y, 1e-3) << i;
    EXPECT_NEAR(ours[i].b.x, theirs[i].b.x, 1e-3) << i;
    EXPECT_NEAR(ours[i].b.y, theirs[i].b.y, 1e-3) << i;
  }
}

// In the relative part of the first case, PD10,0,0,10,-30,-30 starts at 250,-80 and passes 260,-80
// and 260,-70 to reach 230,-100. The literal "\x1b" "E" is split because E is a hex digit and
// would otherwise join the escape.
const OracleCase kOracleCases[] = {
    {"AbsoluteAndRelative", "PU-100,-50;PD200,300,250,-80;PR;PD10,0,0,10,-30,-30;PU5,5;PD1,1;PA;PU400,400;PD410,400;"},
    {"Separators", "pu 10 20;pd-5-5,+30 40;PA,100,100;PD 150 , 150;\r\nPU;PD200,200;PU300.5,300.25;PD.5,.5;"},
    {"Scaling", "IP0,0,1000,2000;SC0,10,0,10;PU5,5;PD10,10,0,10;SC-10,10,-5,5;PD0,0,10,5;PR;PD-1,-1;"},
    {"Escapes", "\x1b%-12345X@PJL ENTER LANGUAGE=HPGL2\r\n\x1b" "E\x1b%-1BIN;PU10,10;PD20,20;"},
    {"EncodedPolyline",
     "PU100,100;PE" + Pe(10) + Pe(0) + Pe(0) + Pe(10) + "<" + Pe(50) + Pe(50) + "=" + Pe(300) + Pe(300) + Pe(-1000) +
         Pe(70000) + ";PD350,350;"},
    {"EncodedSevenBit", "PU100,100;PE7" + Pe(10, true) + Pe(0, true) + Pe(-20, true) + Pe(10, true) + ";"},
    {"LongRun", Zigzag()},
};

INSTANTIATE_TEST_SUITE_P(Oracle, OracleTest, testing::ValuesIn(kOracleCases), CaseName());

// Every sample file reads to its end (under the sanitizers, without a fault) in bounded time.
TEST(Samples, EverySampleReadsToItsEnd) {
  DIR* dir = opendir(kSamples);
  if (!dir) GTEST_SKIP() << "no sample files";
  std::vector<std::string> names;
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  closedir(dir);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    std::string path = std::string(kSamples) + "/" + name;
    // The length test comes first, since size() - 3 would wrap around for a shorter name.
    bool gz = name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0;
    std::string data;
    if (gz) {
      data = CommandOutput("gzip -dc " + Quoted(path));
    } else {
      std::ifstream in(path, std::ios::binary);
      data.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(data.empty()) << name;
    PlotFromText p(data);
    // Set after construction, because PlotFromText puts both scales at 1.
    p.c.xScale = p.c.yScale = 1 / 1016.0;
    p.c.tolerance = 0.002;
    Recorder r;
    HpglEntityKind k = kHpglNothing;
    long steps = 0;
    // The step limit turns a reader that never finishes into a failed expectation: k is then not
    // kHpglEnd.
    while (k != kHpglEnd && k != kHpglReadError && steps < 10'000'000) {
      k = p.c.NextEntity();
      DeliverEntity(p.c, k, r);
      ++steps;
    }
    EXPECT_EQ(k, kHpglEnd) << name;
  }
}

}  // namespace
