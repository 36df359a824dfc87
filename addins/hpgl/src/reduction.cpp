// Reduction of pen-down runs: straight runs become lines, runs along a circle arcs or circles, closed
// elliptical runs stay as their points, everything else a polyline; clipped to the input window.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "hpgl/converter.h"

namespace {

constexpr double kDegrees = 180 / std::numbers::pi;

double Distance(HpglPoint a, HpglPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

HpglPoint Midpoint(HpglPoint a, HpglPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Crossing of segments p1-p2 and p3-p4; the crossing is moved half a unit towards p1 on each axis.
bool IntersectSegments(HpglPoint p1, HpglPoint p2, HpglPoint p3, HpglPoint p4, HpglPoint& out) {
  // Boxes that do not overlap cannot cross, which settles most calls before any products are
  // formed.
  if (std::max(p1.x, p2.x) < std::min(p3.x, p4.x) || std::max(p3.x, p4.x) < std::min(p1.x, p2.x) ||
      std::max(p1.y, p2.y) < std::min(p3.y, p4.y) || std::max(p3.y, p4.y) < std::min(p1.y, p2.y))
    return false;
  double ax = p2.x - p1.x, ay = p2.y - p1.y;
  double bx = p3.x - p4.x, by = p3.y - p4.y;
  double cx = p1.x - p3.x, cy = p1.y - p3.y;
  double d = ay * bx - ax * by;
  // Parallel segments, overlapping ones included, and segments of zero length give d = 0 and count
  // as no crossing; this also guards the divisions by d below.
  if (d == 0) return false;
  // Tests that num / d lies in 0..1, that is, that the crossing lies within the segment, without
  // dividing; the comparisons turn round when d is negative.
  auto outside = [d](double num) { return d > 0 ? (num < 0 || num > d) : (num > 0 || num < d); };
  double alpha = by * cx - bx * cy;
  if (outside(alpha) || outside(ax * cy - ay * cx)) return false;
  auto toward_start = [d](double num) {
    if (num == 0) return 0.0;
    return (num > 0) == (d > 0) ? num - d / 2 : num + d / 2;
  };
  out = {p1.x + toward_start(alpha * ax) / d, p1.y + toward_start(alpha * ay) / d};
  return true;
}

}  // namespace

// Works in place, so it may run only once per run. The clipping and shape tests need the unscaled
// points and therefore come first.
void CHpglConverter::ScalePoints() {
  for (int i = 0; i < runCount_; ++i) {
    run_[i].x *= xScale;
    run_[i].y *= yScale;
  }
}

// The box feeds IsCollinear, PointsOnArc and FitEllipse, so it must be recomputed whenever points
// of the run move or drop out. An empty run leaves the old extents standing.
void CHpglConverter::ComputeRunExtents() {
  if (runCount_ == 0) return;
  runMinX = runMaxX = run_[0].x;
  runMinY = runMaxY = run_[0].y;
  for (int i = 1; i < runCount_; ++i) {
    runMinX = std::min(runMinX, run_[i].x);
    runMaxX = std::max(runMaxX, run_[i].x);
    runMinY = std::min(runMinY, run_[i].y);
    runMaxY = std::max(runMaxY, run_[i].y);
  }
}

// Trims a and b in place to the window. False means that both ends lie beyond the same side, and
// then neither is changed.
bool CHpglConverter::ClipSegment(HpglPoint& a, HpglPoint& b) const {
  if ((a.x < windowMinX && b.x < windowMinX) || (a.x > windowMaxX && b.x > windowMaxX) ||
      (a.y < windowMinY && b.y < windowMinY) || (a.y > windowMaxY && b.y > windowMaxY))
    return false;
  // Moves `end` onto the edge p-q where the segment crosses it; no crossing leaves it as it is.
  auto clip = [](HpglPoint& end, HpglPoint other, HpglPoint p, HpglPoint q) {
    HpglPoint c;
    // `other` is passed as the first point, so the half-unit shift of the crossing pulls the new
    // end towards the end that stays.
    if (IntersectSegments(other, end, p, q, c)) end = c;
  };
  const HpglPoint bl{windowMinX, windowMinY}, tl{windowMinX, windowMaxY};
  const HpglPoint br{windowMaxX, windowMinY}, tr{windowMaxX, windowMaxY};
  HpglPoint& left = a.x <= b.x ? a : b;
  HpglPoint& right = a.x <= b.x ? b : a;
  if (left.x < windowMinX) clip(left, right, bl, tl);
  if (right.x > windowMaxX) clip(right, left, br, tr);
  // Chosen only after the x clipping, so that the y tests see ends that may already have moved.
  HpglPoint& low = a.y <= b.y ? a : b;
  HpglPoint& high = a.y <= b.y ? b : a;
  if (low.y < windowMinY) clip(low, high, bl, br);
  if (high.y > windowMaxY) clip(high, low, tl, tr);
  return true;
}

// Returns 0 with centre and radius set, or 1 with the outputs untouched when the points are too
// nearly in line. For (0,0), (1,1), (2,0) the slopes are 0 and 1, d is -2, and the result is
// centre (1,0) with radius 1.
int CHpglConverter::CircleFrom3Points(HpglPoint a, HpglPoint b, HpglPoint c, double& cx, double& cy,
                                      double& r) const {
  auto slope = [this](HpglPoint p, HpglPoint q) {
    double dx = q.x - p.x;
    // A fixed large slope stands in for vertical, so two vertical directions compare as equal and
    // are rejected as a straight line.
    return (std::fabs(dx) < tolerance || dx == 0) ? 99999.0 : (q.y - p.y) / dx;
  };
  if (std::fabs(slope(a, c) - slope(a, b)) < 0.01) return 1;
  double d = c.x * (a.y - b.y) + b.x * (c.y - a.y) + a.x * (b.y - c.y);
  if (std::fabs(d) < tolerance || d == 0) return 1;
  double s1 = a.x * a.x + a.y * a.y, s2 = b.x * b.x + b.y * b.y, s3 = c.x * c.x + c.y * c.y;
  double dd = 2 * d;
  cx = ((a.y - b.y) * s3 + (c.y - a.y) * s2 + (b.y - c.y) * s1) / dd;
  cy = ((c.x - b.x) * s1 + (b.x - a.x) * s3 + (a.x - c.x) * s2) / dd;
  r = std::hypot(a.x - cx, a.y - cy);
  return 0;
}

// Tries the two diagonals of the bounding box as the line. On success the run is replaced by the
// two corners, lower y first, whichever way the pen went; on failure it is unchanged, so the
// second diagonal and the later fits still see all points.
bool CHpglConverter::IsCollinear() {
  const double t = tolerance;
  if (std::hypot(runMaxX - runMinX, runMaxY - runMinY) <= t) return false;
  auto along = [&](HpglPoint from, HpglPoint to) {
    double phi = std::atan2(to.y - from.y, to.x - from.x);
    for (int i = 0; i < runCount_; ++i) {
      double dx = run_[i].x - from.x, dy = run_[i].y - from.y;
      if (std::fabs(dx) <= t && std::fabs(dy) <= t) continue;
      // The sine of the angle to the diagonal times the distance from its start is the point's
      // perpendicular distance from the line.
      if (std::fabs(std::sin(std::atan2(dy, dx) - phi)) * std::hypot(dx, dy) > t) return false;
    }
    run_[0] = from;
    run_[1] = to;
    runCount_ = 2;
    return true;
  };
  return along({runMinX, runMinY}, {runMaxX, runMaxY}) || along({runMaxX, runMinY}, {runMinX, runMaxY});
}

// A run whose ends meet is tested against a circle about the centre of its box; an open run goes
// to FitArc. True leaves the circle, still unscaled, in arc for ReduceAngles.
bool CHpglConverter::PointsOnArc() {
  const int n = runCount_ - 1;
  const HpglPoint c{(runMinX + runMaxX) / 2, (runMinY + runMaxY) / 2};
  if (Distance(run_[0], run_[n]) > std::min(tolerance, unitsPerInch * tolerance)) return FitArc();
  double r = Distance(run_[0], c);
  double e = std::max(tolerance, 0.05 * r);
  for (int i = 1; i < n; ++i)
    if (std::fabs(r - Distance(run_[i], c)) > e) return false;
  // Vertices alone would let coarse polygons pass, so midpoints of long sides are tested too. With
  // 5% of r as the bound, a regular octagon fails, its midpoints lying about 7.6% of r inside,
  // while a 12-gon passes with 3.4%.
  for (int i = 0; i < n; ++i)
    if (Distance(run_[i], run_[i + 1]) > 0.1 * r && std::fabs(r - Distance(Midpoint(run_[i], run_[i + 1]), c)) > e)
      return false;
  arc.cx = c.x;
  arc.cy = c.y;
  arc.radius = r;
  return true;
}

// Puts a circle through the first, middle and last points, then checks the others against it. arc
// is written before those checks, so its contents count only when the result is true.
bool CHpglConverter::FitArc() {
  const int n = runCount_ - 1;
  double cx, cy, r;
  if (CircleFrom3Points(run_[0], run_[n / 2], run_[n], cx, cy, r) != 0) return false;
  arc.cx = cx;
  arc.cy = cy;
  arc.radius = r;
  const HpglPoint c{cx, cy};
  double e = std::min(std::max(tolerance, 0.05 * r), unitsPerInch * tolerance);
  for (int i = 1; i < n; ++i)
    if (std::fabs(r - Distance(run_[i], c)) > e) return false;
  for (int i = 1; i < n; ++i)
    if (Distance(run_[i], run_[i + 1]) > 0.1 * r && std::fabs(r - Distance(Midpoint(run_[i], run_[i + 1]), c)) > e)
      return false;
  return true;
}

bool CHpglConverter::FitEllipse() {
  // Lengths in inches.
  const int n = runCount_ - 1;
  const double u = unitsPerInch, t = tolerance;
  auto at = [&](int i) { return HpglPoint{run_[i].x / u, run_[i].y / u}; };
  if (Distance(at(0), at(n)) > t || n / 2 < 1) return false;
  const HpglPoint c{(runMinX + runMaxX) / 2 / u, (runMinY + runMaxY) / 2 / u};
  auto squared = [&](HpglPoint p) { return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y); };
  int major = 0, minor = 0;
  // Half of a closed loop reaches one end of each axis, so the farthest and nearest points of the
  // first half give the two half-axes.
  for (int i = 1; i < n / 2; ++i) {
    if (squared(at(i)) > squared(at(major))) major = i;
    if (squared(at(i)) < squared(at(minor))) minor = i;
  }
  if (squared(at(major)) < t) return false;
  const double a = std::sqrt(squared(at(major))), b = std::sqrt(squared(at(minor)));
  // The bound is 2% of the long half-axis, held between t and 10 t: a = 2 and t = 0.01 give 0.04,
  // and the limit below then becomes 0.02.
  const double bound = t > 0.02 * a ? t : std::min(0.02 * a, 10 * t);
  const HpglPoint m = at(major);
  if (a * a < bound || b * b < bound || b == 0) return false;
  if (std::fabs(m.x - c.x) < bound && std::fabs(m.y - c.y) < bound) return false;
  double theta = std::atan2(m.y - c.y, m.x - c.x);
  if (theta < 0) theta += 2 * std::numbers::pi;
  const double limit = std::min(bound, 0.02);
  const double ct = std::cos(theta), st = std::sin(theta);
  auto on = [&](HpglPoint p) {
    double dx = p.x - c.x, dy = p.y - c.y;
    // Turns the point into the ellipse's own axes, so that the plain ellipse equation applies.
    double x = dx * ct + dy * st, y = -dx * st + dy * ct;
    return std::fabs(y * y / (b * b) + x * x / (a * a) - 1) <= limit;
  };
  for (int i = 0; i <= n; ++i)
    if (!on(at(i))) return false;
  for (int i = 0; i < n; ++i)
    if (Distance(at(i), at(i + 1)) > 0.1 * b && !on(Midpoint(at(i), at(i + 1)))) return false;
  return true;
}

void CHpglConverter::MergeClosePoints() {
  // A point takes in the next one when they are closer than the tolerance, weighted by the merges
  // made in a row; the walk moves on after each pair, and the run's last point is never merged, so
  // the polyline ends where the pen stopped.
  const double t2 = tolerance * tolerance;
  int k = 0;
  for (int i = 0; i < runCount_ - 2; ++i) {
    double dx = run_[i + 1].x - run_[i].x, dy = run_[i + 1].y - run_[i].y;
    if (dx * dx + dy * dy < t2) {
      // With x values 0, 1, 2, 3, 10 and tolerance 2, the first merge gives 0.5 with equal
      // weights; the next, with k = 1, gives (2*2 + 3) / 3 = 2.33, leaving 0.5, 2.33, 10.
      run_[i] = {((k + 1) * run_[i].x + run_[i + 1].x) / (k + 2), ((k + 1) * run_[i].y + run_[i + 1].y) / (k + 2)};
      std::copy(run_ + i + 2, run_ + runCount_, run_ + i + 1);
      --runCount_;
      ++k;
    } else {
      k = 0;
    }
  }
}

// Turns the circle in arc into a circle, a line or an arc by the angles of the first and last
// points. It scales its own result, so FlushRun must not call ScalePoints after it.
HpglEntityKind CHpglConverter::ReduceAngles() {
  const int n = runCount_ - 1;
  auto direction = [&](int i, double atCentre) {
    double dx = run_[i].x - arc.cx, dy = run_[i].y - arc.cy;
    if (std::fabs(dx) <= tolerance && std::fabs(dy) <= tolerance) return atCentre;
    return std::atan2(dy, dx) * kDegrees;
  };
  double start = direction(0, 0), middle = direction(n / 2, 0), end = direction(n, 360);
  double u = std::fabs(end - start);
  if (u < 0.5) {
    arc.start = 0;
    arc.end = 360;
    arc.cx *= xScale;
    arc.cy *= yScale;
    arc.radius *= yScale;
    return kHpglCircle;
  }
  // So small a sweep is drawn as its chord from the first point to the last.
  if (u < 2.5) {
    run_[1] = run_[n];
    runCount_ = 2;
    ScalePoints();
    return kHpglLine;
  }
  if (start < 0) start += 360;
  if (middle < 0) middle += 360;
  if (end < 0) end += 360;
  // Angles run counterclockwise from start to end, and the middle point shows which way the pen
  // went. Start 90, middle 45, end 0 is not on the way and is swapped to 0..90; 350, 10, 30 passes
  // through zero and stays.
  bool onWay = start <= end ? (middle >= start && middle <= end) : !(middle > end && middle < start);
  if (!onWay) std::swap(start, end);  // drawn clockwise
  arc.start = start;
  arc.end = end;
  arc.cx *= xScale;
  arc.cy *= yScale;
  arc.radius *= xScale;
  return kHpglArc;
}

// Clips the run, then tries line, circle or arc, and ellipse in that order, with polyline as the
// fallback. Each path that returns an entity scales it to drawing units exactly once.
HpglEntityKind CHpglConverter::FlushRun() {
  if (!PenDraws() || runCount_ == 0) return kHpglNothing;
  ComputeRunExtents();
  if (runCount_ == 1) {
    ScalePoints();
    return kHpglPoint;
  }
  if (runCount_ == 2) {
    if (clipping && !ClipSegment(run_[0], run_[1])) return kHpglNothing;
    ScalePoints();
    return kHpglLine;
  }
  if (clipping) {
    int first = 0, last = runCount_ - 1;
    HpglPoint a, b;
    while (last > first && !ClipSegment(a = run_[first], b = run_[first + 1])) ++first;
    while (last > first && !ClipSegment(a = run_[last - 1], b = run_[last])) --last;
    if (last <= first) return kHpglNothing;
    // Only the outer end of each end segment moves; the inner points join the next segments.
    if (last == first + 1) {
      ClipSegment(run_[first], run_[last]);
    } else {
      a = run_[first], b = run_[first + 1];
      ClipSegment(a, b);
      run_[first] = a;
      a = run_[last - 1], b = run_[last];
      ClipSegment(a, b);
      run_[last] = b;
    }
    std::copy(run_ + first, run_ + last + 1, run_);
    runCount_ = last - first + 1;
    // Clipping moved the ends and may have dropped points, so the old box no longer fits the run.
    ComputeRunExtents();
  }
  const int n = runCount_ - 1;
  if (n < minimumVertices) {
    ScalePoints();
    return kHpglPolyline;
  }
  if (IsCollinear()) {
    ScalePoints();
    return kHpglLine;
  }
  if (!PointsOnArc()) {
    if (FitEllipse()) {
      ScalePoints();
      return kHpglEllipse;
    }
    MergeClosePoints();
    ScalePoints();
    return kHpglPolyline;
  }
  // A circle smaller than the tolerance is not worth its fit, so the points themselves are kept.
  if (arc.radius < tolerance) {
    ScalePoints();
    return kHpglPolyline;
  }
  return ReduceAngles();
}
