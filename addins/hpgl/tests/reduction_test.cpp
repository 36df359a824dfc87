// Reduction of point runs to lines, arcs, circles, elliptical runs and polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "recorder.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<HpglPoint> OnCircle(double cx, double cy, double r, double fromDeg, double toDeg, int count) {
  std::vector<HpglPoint> p;
  for (int i = 0; i < count; ++i) {
    double a = (fromDeg + (toDeg - fromDeg) * i / (count - 1)) * kPi / 180;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

std::vector<HpglPoint> Straight(HpglPoint from, HpglPoint to, int count) {
  std::vector<HpglPoint> p;
  for (int i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / (count - 1);
    p.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  return p;
}

// Reduces a run and answers what reaches the output.
struct Reduced {
  HpglEntityKind kind;
  std::string out;
};

Reduced Reduce(const std::vector<HpglPoint>& run, double scale = 1, void (*setup)(CHpglConverter&) = nullptr) {
  CHpglConverter c;
  c.xScale = c.yScale = scale;
  if (setup) setup(c);
  c.SetRun(run.data(), static_cast<int>(run.size()));
  HpglEntityKind k = c.FlushRun();
  Recorder r;
  DeliverEntity(c, k, r);
  return {k, r.Joined()};
}

TEST(Reduction, StraightRuns) {
  // With 20 minimum vertices a run of 20 points stays a polyline, one of 21 becomes a line between
  // the corners of its extents.
  Reduced r = Reduce(Straight({0, 0}, {19, 19}, 20));
  EXPECT_EQ(r.kind, kHpglPolyline);
  r = Reduce(Straight({20, 20}, {0, 0}, 21));
  EXPECT_EQ(r.kind, kHpglLine);
  EXPECT_EQ(r.out, "L0 0,0 20,20");
  r = Reduce(Straight({0, 20}, {20, 0}, 21));
  EXPECT_EQ(r.out, "L0 20,0 0,20");
  r = Reduce(Straight({0, 5}, {100, 5}, 30));
  EXPECT_EQ(r.out, "L0 0,5 100,5");
  // Points off the line by more than the tolerance keep it a polyline.
  std::vector<HpglPoint> bent = Straight({0, 0}, {100, 0}, 30);
  bent[15].y = 0.5;
  EXPECT_EQ(Reduce(bent).kind, kHpglPolyline);
}

TEST(Reduction, ClosedCircle) {
  // 37 points, one every 10 degrees, the last on the first: chords of 174 units whose midpoints lie
  // 3.8 units inside.
  Reduced r = Reduce(OnCircle(500, -200, 1000, 0, 360, 37), 0.5);
  EXPECT_EQ(r.kind, kHpglCircle);
  EXPECT_EQ(r.out, "C0 250,-100 500");
  // 36 points: the centre is that of the extents, so it lies a little off.
  CHpglConverter c;
  std::vector<HpglPoint> run = OnCircle(0, 0, 1000, 0, 360, 36);
  c.SetRun(run.data(), 36);
  EXPECT_EQ(c.FlushRun(), kHpglCircle);
  EXPECT_NEAR(c.arc.radius * 1016, 1000, 5);
}

TEST(Reduction, OpenArcs) {
  struct Case {
    double from, to;
    const char* expected;
  };
  const Case cases[] = {
      {5, 95, "A0 0,0 1000 5 95"},      // counter-clockwise
      {95, 5, "A0 0,0 1000 5 95"},      // clockwise: start and end swapped
      {-45, 45, "A0 0,0 1000 315 45"},  // across 0 degrees
      {45, -45, "A0 0,0 1000 315 45"},
      {10, 250, "A0 0,0 1000 10 250"},
      {250, 10, "A0 0,0 1000 10 250"},
  };
  for (const Case& k : cases) EXPECT_EQ(Reduce(OnCircle(0, 0, 1000, k.from, k.to, 40)).out, k.expected) << k.from;
}

// The bounds: lines within T of the diagonal; closed circles within max(T, 5 % of r); open arcs also
// within U * T (20.32 units with the default T).
TEST(Reduction, Tolerances) {
  struct Case {
    const char* name;
    std::vector<HpglPoint> run;
    int moved;  // index of the point pushed off
    double dx, dy;
    HpglEntityKind kind;
  };
  const Case cases[] = {
      {"line, 0.01 off", Straight({0, 0}, {100, 0}, 30), 15, 0, 0.01, kHpglLine},
      {"line, 0.03 off", Straight({0, 0}, {100, 0}, 30), 15, 0, 0.03, kHpglPolyline},
      {"circle, 40 inside", OnCircle(0, 0, 1000, 0, 360, 37), 5, -25.7, -30.6, kHpglCircle},
      {"circle, 60 inside", OnCircle(0, 0, 1000, 0, 360, 37), 5, -38.6, -46.0, kHpglPolyline},
      {"arc, 15 off", OnCircle(0, 0, 1000, 0, 90, 40), 10, 10.6, 10.6, kHpglArc},
      {"arc, 25 off", OnCircle(0, 0, 1000, 0, 90, 40), 10, 17.7, 17.7, kHpglPolyline},
  };
  for (const Case& k : cases) {
    std::vector<HpglPoint> run = k.run;
    run[k.moved].x += k.dx;
    run[k.moved].y += k.dy;
    EXPECT_EQ(Reduce(run).kind, k.kind) << k.name;
  }
}

TEST(Reduction, NearlyClosedArcBecomesAChord) {
  // First and last directions 2 degrees apart: the angle test takes it as a line from first to last.
  std::vector<HpglPoint> run = OnCircle(0, 0, 1000, 1, 359, 60);
  Reduced r = Reduce(run);
  EXPECT_EQ(r.kind, kHpglLine);
  EXPECT_EQ(r.out, "L0 " + Recorder::Pt(run.front()) + " " + Recorder::Pt(run.back()));
}

TEST(Reduction, FewPointsAndSinglePoints) {
  EXPECT_EQ(Reduce({{3, 4}}, 2).kind, kHpglPoint);
  EXPECT_EQ(Reduce({{3, 4}, {5, 6}}, 2).out, "L0 6,8 10,12");
  EXPECT_EQ(Reduce(OnCircle(0, 0, 1000, 0, 90, 20)).kind, kHpglPolyline);
}

TEST(Reduction, WhitePenDropsTheRun) {
  Reduced r = Reduce(Straight({0, 0}, {10, 10}, 30), 1, [](CHpglConverter& c) { c.pens[0].draws = false; });
  EXPECT_EQ(r.kind, kHpglNothing);
  EXPECT_EQ(r.out, "");
}

TEST(Reduction, ClosedEllipseKeepsItsPoints) {
  std::vector<HpglPoint> run;
  for (int i = 0; i <= 40; ++i) {
    double a = 2 * kPi * i / 40;
    run.push_back({2000 * std::cos(a), 1000 * std::sin(a)});
  }
  Reduced r = Reduce(run);
  EXPECT_EQ(r.kind, kHpglEllipse);
  CHpglConverter c;
  c.SetRun(run.data(), 41);
  EXPECT_EQ(c.FlushRun(), kHpglEllipse);
  EXPECT_EQ(c.RunCount(), 41);
}

TEST(Reduction, CloseNeighboursAreMerged) {
  // A zigzag (no line, arc or ellipse) whose points come in clusters closer than the tolerance.
  std::vector<HpglPoint> run;
  for (int i = 0; i < 15; ++i) {
    HpglPoint p{i * 100.0, (i % 2) * 100.0};
    run.push_back(p);
    run.push_back({p.x + 0.01, p.y});
  }
  CHpglConverter c;
  c.xScale = c.yScale = 1;
  c.SetRun(run.data(), static_cast<int>(run.size()));
  EXPECT_EQ(c.FlushRun(), kHpglPolyline);
  // Every pair but the last merges; the weight grows with the merges made in a row.
  ASSERT_EQ(c.RunCount(), 16);
  EXPECT_NEAR(c.RunPoints()[3].x, (4 * 300 + 300.01) / 5, 1e-9);
  EXPECT_NEAR(c.RunPoints()[3].y, 100, 1e-9);
  EXPECT_NEAR(c.RunPoints()[15].x, 1400.01, 1e-9);
}

TEST(Reduction, MergeWalksOnAfterEachPairAndKeepsTheLastPoint) {
  struct Case {
    const char* name;
    std::vector<HpglPoint> run;
    std::vector<double> xs;  // the merged run's x values (every y is 0)
  };
  const Case cases[] = {
      {"cluster", {{0, 0}, {0.5, 0}, {1.0, 0}, {1.2, 0}, {10, 0}}, {0.25, (2 * 1.0 + 1.2) / 3, 10}},
      {"close end", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30.5, 0}}, {0, 10, 20, 30, 30.5}},
      {"two points", {{0, 0}, {0.5, 0}}, {0, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHpglConverter conv;
    conv.tolerance = 1;
    conv.SetRun(c.run.data(), static_cast<int>(c.run.size()));
    conv.MergeClosePoints();
    ASSERT_EQ(conv.RunCount(), static_cast<int>(c.xs.size()));
    for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(conv.RunPoints()[i].x, c.xs[i], 1e-12) << i;
  }
}

TEST(Reduction, CircleThroughThreePoints) {
  struct Case {
    HpglPoint a, b, c;
    int result;
    double cx, cy, r;
  };
  const Case cases[] = {
      {{0, 0}, {1, 1}, {2, 2}, 1, 0, 0, 0},
      {{0, 0}, {0, 1}, {0, 2}, 1, 0, 0, 0},
      {{1, 0}, {0, 1}, {-1, 0}, 0, 0, 0, 1},
      {{0, 0}, {2, 0}, {0, 2}, 0, 1, 1, std::sqrt(2.0)},
      {{0, 0}, {1000, 1}, {2000, 0}, 1, 0, 0, 0},  // slopes closer than 0.01
  };
  CHpglConverter c;
  for (const Case& k : cases) {
    double cx = 0, cy = 0, r = 0;
    ASSERT_EQ(c.CircleFrom3Points(k.a, k.b, k.c, cx, cy, r), k.result) << k.b.x;
    if (k.result == 0) {
      EXPECT_NEAR(cx, k.cx, 1e-12);
      EXPECT_NEAR(cy, k.cy, 1e-12);
      EXPECT_NEAR(r, k.r, 1e-12);
    }
  }
}

void Window(CHpglConverter& c) {
  c.clipping = true;
  c.windowMinX = c.windowMinY = 0;
  c.windowMaxX = c.windowMaxY = 100;
}

TEST(Reduction, ClippingToTheWindow) {
  struct Case {
    std::vector<HpglPoint> run;
    const char* expected;
  };
  const Case cases[] = {
      {{{-50, -50}, {-10, -20}}, ""},
      {{{150, 50}, {200, 50}, {300, 70}}, ""},
      {{{-50, 50}, {50, 50}}, "L0 0.5,50 50,50"},
      {{{50, 150}, {50, 50}}, "L0 50,99.5 50,50"},
      // End segments outside are dropped, the kept end segments clipped at their outer end.
      {{{-300, 50}, {-200, 50}, {-100, 50}, {50, 50}, {50, 80}, {200, 80}, {300, 80}},
       "P0 0.5,50 50,50 50,80 99.5,80"},
      // A long run is reduced with the extents of what is left inside.
      {Straight({-100, 50}, {200, 50}, 151), "L0 0,50 100,50"},
  };
  for (const Case& k : cases) EXPECT_EQ(Reduce(k.run, 1, Window).out, k.expected);
}

}  // namespace
