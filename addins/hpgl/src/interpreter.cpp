// The instruction interpreter: plotter state, point runs and the arc, circle, wedge and label
// instructions, one result at a time.
#include <cmath>
#include <numbers>
#include <utility>

#include "hpgl/converter.h"
#include "instructions.h"

using hpgl::Code;

namespace {

constexpr double kDegrees = 180 / std::numbers::pi;
constexpr double kRadians = std::numbers::pi / 180;
constexpr double kInchesPerMm = 0.03937007874015748;
constexpr double kInchesPerCm = 0.39370078740157477;
// About 0.01378 inches, the same width a fresh HpglPen starts with.
constexpr double kDefaultPenWidth = 0.35 * kInchesPerMm;

// Direction of (dx, dy) in degrees, 0 to 360.
double Direction(double dx, double dy) {
  double a = std::atan2(dy, dx) * kDegrees;
  // atan2 answers -180 to 180, so straight down, (0, -1), comes as -90 and leaves as 270.
  return a < 0 ? a + 360 : a;
}

}  // namespace

// Overwrites tolerance, minimumVertices and both scales as well, so a caller with its own values
// has to set them after this call, as RunImport does. The input position and block are left alone.
void CHpglConverter::InitDefaults() {
  unitsPerInch = 1016;
  xScale = yScale = 1 / unitsPerInch;
  tolerance = 0.02;
  minimumVertices = 20;
  for (HpglPen& p : pens) p = HpglPen{true, kDefaultPenWidth};
  xSpan = 41144;
  ySpan = 32144;
  scalingPointsSet = false;
  p1x = p1y = p2x = p2y = -1;
  sx = sy = 1;
  ox = oy = 0;
  clipping = false;
  pageCount = 0;
  ResetState();
}

// Returns the pen, the tokenizer modes, the label settings and the run to their start values. The
// pen table, the IP/SC scaling, the clip window and the page count survive; InitDefaults resets
// those.
void CHpglConverter::ResetState() {
  pen = {0, 0};
  penDown = 0;
  relativeMode = false;
  currentPen = 0;
  peMode_ = sevenBit_ = peAbsolute_ = false;
  fractionalBits_ = 0;
  current_ = 0;
  repeat_ = missing_ = more_ = false;
  labelDirection = 0;
  labelOrigin = 1;
  labelTerminator = 3;
  charWidth = 0.1;
  charHeight = 0.1597222222222222;
  lineSpacing = 2.5;
  labelOffsetX = labelOffsetY = 0;
  label[0] = 0;
  labelLength = 0;
  arc = HpglArc{};
  runCount_ = 0;
  runDelivered_ = false;
}

// Used as an index without a check: SP accepts numbers from 0 to 255, which keeps currentPen
// inside the table.
bool CHpglConverter::PenDraws() const { return pens[currentPen].draws; }

// Replaces the run and drops points beyond the 500 that fit. It does not mark the run as
// delivered, so the caller has to follow with DeliverRun or set runDelivered_ itself.
void CHpglConverter::SetRun(const HpglPoint* points, int count) {
  if (count > kRunCapacity) count = kRunCapacity;
  for (int i = 0; i < count; ++i) run_[i] = points[i];
  runCount_ = count;
}

// These instructions add to an open run, so a stroke may be spread over several of them. Any other
// code makes NextEntity deliver the run first.
bool CHpglConverter::ContinuesRun(int code) const {
  return code == Code("PD") || code == Code("PA") || code == Code("PR");
}

// The points stay in the buffer for the caller to read. The flag makes the next NextEntity call
// empty it, so they are valid until then.
HpglEntityKind CHpglConverter::DeliverRun() {
  HpglEntityKind r = FlushRun();
  runDelivered_ = true;
  return r;
}

// End of the input or a failed read: a run still open is delivered first.
HpglEntityKind CHpglConverter::Finish() {
  // With no instruction pending, a call after the last run has been delivered comes back here once
  // the end is reached, and then reports the end or the error.
  current_ = 0;
  if (runCount_ > 0) return DeliverRun();
  return error_ ? kHpglReadError : kHpglEnd;
}

// Reads and executes instructions until one gives a result. State changes are handled inside the
// loop; a result leaves it at once, with the position in the plot kept in the members for the next
// call.
HpglEntityKind CHpglConverter::NextEntity() {
  if (runDelivered_) {
    runDelivered_ = false;
    runCount_ = 0;
  }
  if (repeat_) {  // the run buffer was full: the rest of the instruction starts at its last point
    run_[0] = pen;
    runCount_ = 1;
  }
  for (;;) {
    if (current_ == 0 && end_) return Finish();
    if (current_ == 0 || repeat_) {
      if (NextToken()) return Finish();
      if (current_ == 0) continue;
    }
    // The instruction stays in current_ while the run before it goes out, and is executed on the
    // next call. Executing it first could change the pen or the scaling under points already
    // collected.
    if (runCount_ > 0 && !ContinuesRun(current_)) return DeliverRun();
    bool done = true;
    HpglEntityKind r = Execute(done);
    if (done) return r;
  }
}

// Reads one coordinate pair and converts it to plotter units. In PE data the caller's mode is
// ignored: a point is relative unless "=" stands before it or was noted in peAbsolute_, which
// serves for one point. wasAbsolute is written on success alone, so callers preset it.
int CHpglConverter::ReadPoint(bool absolute, HpglPoint& p, bool& wasAbsolute) {
  if (peMode_) {
    char c;
    if (ReadChar(c)) return kPointFailed;
    if (c == '=') {
      absolute = true;
    } else {
      UnreadChar();
      absolute = peAbsolute_;
    }
    peAbsolute_ = false;
  }
  double x, y;
  if (ReadValue(x)) return kPointFailed;
  // An x with no y after it counts as a missing point and is dropped.
  if (missing_ || !more_) return kPointMissing;
  if (ReadValue(y)) return kPointFailed;
  if (missing_) return kPointMissing;
  p = {sx * x, sy * y};
  // The offset belongs to positions, not to distances: with sx 2 and ox 100, an x of 10 is 120 as
  // an absolute value but 20 as a relative one.
  if (absolute) {
    p.x += ox;
    p.y += oy;
  }
  wasAbsolute = absolute;
  return kPointRead;
}

// Reads up to count values; answers how many were read before one was missing, -1 when the input failed.
int CHpglConverter::ReadValues(double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (ReadValue(values[i])) return -1;
    if (missing_) return i;
    // Stops when the list ends early: two values where four are wanted answer 2. After the last
    // wanted value more_ is left for the caller, who uses it to detect surplus parameters.
    if (!more_ && i + 1 < count) return i + 1;
  }
  return count;
}

// The first point of a run brings the pen position in before it, so an empty run grows by two
// entries. Plot checks for room beforehand.
void CHpglConverter::AddRunPoint(HpglPoint p, bool absolute) {
  if (runCount_ == 0) run_[runCount_++] = pen;
  pen = absolute ? p : HpglPoint{pen.x + p.x, pen.y + p.y};
  run_[runCount_++] = pen;
}

// Shared by PA, PR and PD: takes points until the list ends, storing them while the pen is down
// and just moving the pen while it is up. The run is left open, so following PD, PA or PR
// instructions extend it.
HpglEntityKind CHpglConverter::Plot(bool absolute, bool penDownFirst, bool& done) {
  done = true;
  // A PD without coordinates still records where the pen came down, which leaves a one-point run.
  if (penDownFirst && runCount_ == 0) run_[runCount_++] = pen;
  for (;;) {
    // Checked before a point is read, so none is lost. The full run goes out with current_ still
    // set, and NextEntity starts the next piece at the pen position, so the pieces share a point
    // and the stroke has no gap.
    if (penDown && runCount_ >= kRunCapacity) {
      repeat_ = true;
      return DeliverRun();
    }
    HpglPoint p;
    bool abs = absolute;
    int st = ReadPoint(absolute, p, abs);
    if (st == kPointFailed) return Finish();
    if (st == kPointMissing) break;
    if (penDown) {
      AddRunPoint(p, abs);
    } else {
      pen = abs ? p : HpglPoint{pen.x + p.x, pen.y + p.y};
    }
    if (!more_) break;
  }
  current_ = 0;
  done = false;
  return kHpglNothing;
}

HpglEntityKind CHpglConverter::PlotAbsolute(bool& done) {
  if (peMode_) {  // "=" in PE data: the next point is absolute
    peAbsolute_ = true;
    current_ = 0;
    done = false;
    return kHpglNothing;
  }
  // Remembered for the PD and PU instructions that follow, which have no mode of their own.
  relativeMode = false;
  return Plot(true, false, done);
}

HpglEntityKind CHpglConverter::PlotRelative(bool& done) {
  if (!peMode_) relativeMode = true;  // PE data leaves the PA/PR mode alone
  return Plot(false, false, done);
}

// PD follows the mode of the last PA or PR, and the pen stays down for later PA and PR points too.
HpglEntityKind CHpglConverter::AppendPoint(bool& done) {
  penDown = 1;
  return Plot(!relativeMode, true, done);
}

void CHpglConverter::SetLinetype() {
  double v[2];  // pattern and length; no entity uses them
  if (ReadValues(v, 2) >= 0 && current_ != 0) SkipParameters();
  current_ = 0;
}

// Moves the pen without storing points. No run is open here, since PU does not continue one and
// NextEntity has delivered it.
HpglEntityKind CHpglConverter::PenUp(bool& done) {
  done = true;
  penDown = 0;
  const bool absolute = !(relativeMode || peMode_);
  for (;;) {
    HpglPoint p;
    bool abs = absolute;
    int st = ReadPoint(absolute, p, abs);
    if (st == kPointFailed) return Finish();
    if (st == kPointMissing) break;
    pen = abs ? p : HpglPoint{pen.x + p.x, pen.y + p.y};
    if (peMode_ || !more_) break;  // in PE data "<" lifts the pen for one point only
  }
  current_ = 0;
  done = false;
  return kHpglNothing;
}

// Arc results leave the arc state in drawing units; the bounding square stays in plotter units.
HpglEntityKind CHpglConverter::ArcResult(HpglEntityKind kind) {
  current_ = 0;
  runMinX = arc.cx - arc.radius;
  runMaxX = arc.cx + arc.radius;
  runMinY = arc.cy - arc.radius;
  runMaxY = arc.cy + arc.radius;
  arc.cx *= xScale;
  arc.cy *= yScale;
  // The radius takes xScale alone, so the two scales have to be equal for circles to match their
  // centres; InitDefaults and RunImport set them alike.
  arc.radius *= xScale;
  return kind;
}

// The pen is the arc's start and its distance from the centre is the radius. With the pen at (10,
// 0), centre (0, 0) and sweep 90, the radius is 10, the angles are 0 to 90 and the pen ends at (0,
// 10).
HpglEntityKind CHpglConverter::ArcAroundCentre(bool relative) {
  HpglPoint c;
  bool abs = !relative;
  int st = ReadPoint(!relative, c, abs);
  if (st == kPointFailed) return Finish();
  double sweep = 0;
  if (st == kPointRead && ReadValue(sweep)) return Finish();
  if (st == kPointMissing || missing_) {
    SkipParameters();
    return kHpglNothing;
  }
  if (more_) SkipParameters();  // the chord angle
  current_ = 0;
  if (!abs) c = {pen.x + c.x, pen.y + c.y};
  double dx = pen.x - c.x, dy = pen.y - c.y;
  double r = std::hypot(dx, dy);
  // With the pen practically on the centre no direction can be derived, so the arc starts at 0.
  double start = (std::fabs(dx) <= tolerance && std::fabs(dy) <= tolerance) ? 0 : Direction(dx, dy);
  double end = start + sweep;
  // Done before the swap below, which would make this the start point, and before the PenDraws
  // test, so a pen that does not draw still moves.
  pen = {c.x + r * std::cos(end * kRadians), c.y + r * std::sin(end * kRadians)};
  // Angles are handed on counter-clockwise: a sweep of -90 from 0 becomes -90 to 0.
  if (sweep < 0) std::swap(start, end);
  if (!PenDraws()) return kHpglNothing;
  arc = {c.x, c.y, r, start, end};
  return ArcResult(std::fabs(end - start - 360) < 0.01 ? kHpglCircle : kHpglArc);
}

HpglEntityKind CHpglConverter::ArcThroughPoints(bool relative) {
  HpglPoint mid, last;
  bool abs1 = !relative, abs2 = !relative;
  int st = ReadPoint(!relative, mid, abs1);
  if (st == kPointRead) st = ReadPoint(!relative, last, abs2);
  if (st == kPointFailed) return Finish();
  if (st == kPointMissing) {
    SkipParameters();
    return kHpglNothing;
  }
  if (more_) SkipParameters();  // the chord angle
  current_ = 0;
  // Both relative points count from the position before the instruction, not from each other, so
  // the pen must not move until both are resolved.
  if (!abs1) mid = {pen.x + mid.x, pen.y + mid.y};
  if (!abs2) last = {pen.x + last.x, pen.y + last.y};
  HpglPoint first = pen;
  pen = last;
  double cx, cy, r;
  // No circle goes through the three points, so they are delivered as a run instead.
  if (CircleFrom3Points(first, mid, last, cx, cy, r) != 0) {
    HpglPoint points[3] = {first, mid, last};
    SetRun(points, 3);
    return DeliverRun();
  }
  if (!PenDraws()) return kHpglNothing;
  double start = Direction(first.x - cx, first.y - cy);
  double middle = Direction(mid.x - cx, mid.y - cy);
  double end = Direction(last.x - cx, last.y - cy);
  if (start > end) {
    // The way from start to end passes 0 degrees; only an intermediate point beyond the end
    // direction lies on the part below 0.
    start -= 360;
    if (middle > end) middle -= 360;
  }
  // The middle point picks the side. From 350 to 20 the start becomes -10: a middle of 5 lies
  // between and the order stays, while a middle of 180 turns into -180, falls outside and swaps
  // the pair to 20 and -10.
  if (middle < start || middle > end) std::swap(start, end);
  arc = {cx, cy, r, start, end};
  return ArcResult(std::fabs(end - start - 360) < 0.01 ? kHpglCircle : kHpglArc);
}

HpglEntityKind CHpglConverter::CircleParameters() {
  double radius;
  if (ReadValue(radius)) return Finish();
  if (missing_) {
    SkipParameters();
    return kHpglNothing;
  }
  if (more_) SkipParameters();  // the chord angle
  current_ = 0;
  if (!PenDraws()) return kHpglNothing;
  // The pen is the centre and does not move. A negative radius gives the same circle as a positive
  // one.
  arc = {pen.x, pen.y, std::fabs(sx * radius), 0, 360};
  return ArcResult(kHpglCircle);
}

HpglEntityKind CHpglConverter::ArcRadiusAngles() {
  double v[3];
  int n = ReadValues(v, 3);
  if (n < 0) return Finish();
  // Without arc data, or with more than three values, CR is the colour-range instruction.
  bool colourRange = n == 0 || (n == 3 && more_);
  if (n < 3 || more_) SkipParameters();
  current_ = 0;
  if (colourRange) return kHpglColourRange;
  if (n < 3 || !PenDraws()) return kHpglNothing;
  double r = sx * v[0], start = v[1], end = v[2];
  // The pen lies on the arc at the start angle, so the centre is one radius back from it: pen (10,
  // 0), radius 10 and start 0 give (0, 0).
  HpglPoint c{pen.x - r * std::cos(start * kRadians), pen.y - r * std::sin(start * kRadians)};
  // Keeps the angles rising: 270 to 90 becomes -90 to 90.
  if (end < start) start -= 360;
  arc = {c.x, c.y, r, start, end};
  return ArcResult(start == end || start == end - 360 ? kHpglCircle : kHpglArc);
}

HpglEntityKind CHpglConverter::WedgeParameters() {
  double v[3];
  int n = ReadValues(v, 3);
  if (n < 0) return Finish();
  if (n < 3 || more_) SkipParameters();
  current_ = 0;
  if (n < 3 || !PenDraws()) return kHpglNothing;
  double r = sx * v[0], start = v[1], sweep = v[2], end = start + sweep;
  // Start point, centre, end point, taken before the angles may be swapped, so they keep the
  // direction in which the wedge was drawn.
  HpglPoint points[3] = {{pen.x + r * std::cos(start * kRadians), pen.y + r * std::sin(start * kRadians)},
                         pen,
                         {pen.x + r * std::cos(end * kRadians), pen.y + r * std::sin(end * kRadians)}};
  SetRun(points, 3);
  if (sweep < 0) std::swap(start, end);  // a clockwise wedge covers the same arc counter-clockwise
  arc = {pen.x, pen.y, r, start, end};
  if (std::fabs(std::fabs(sweep) - 360) < 0.01) {
    // A full turn is reported as a circle; points left here would come out as a separate run on
    // the next call.
    runCount_ = 0;
    return ArcResult(kHpglCircle);
  }
  // A wedge does not pass through DeliverRun, so its points are scaled and marked as delivered
  // here.
  ScalePoints();
  runDelivered_ = true;
  return ArcResult(kHpglWedge);
}

HpglEntityKind CHpglConverter::Rectangle(bool relative) {
  HpglPoint c;
  bool abs = !relative;
  int st = ReadPoint(!relative, c, abs);
  if (st == kPointFailed) return Finish();
  if (st == kPointMissing) {
    SkipParameters();
    return kHpglNothing;
  }
  if (more_) SkipParameters();
  current_ = 0;
  if (!abs) c = {pen.x + c.x, pen.y + c.y};
  if (!PenDraws()) return kHpglNothing;
  // The pen and the given point are opposite corners. The outline returns to the pen, which stays
  // where it was.
  HpglPoint points[5] = {pen, {c.x, pen.y}, c, {pen.x, c.y}, pen};
  SetRun(points, 5);
  return DeliverRun();
}

HpglEntityKind CHpglConverter::Label() {
  int len = 0;
  for (;;) {
    char c;
    if (ReadChar(c)) return Finish();
    if (static_cast<unsigned char>(c) == labelTerminator) break;
    // Holds up to 259 characters, leaving one place for the terminating zero.
    if (len < kLabelCapacity - 1) label[len++] = c;  // the rest of a longer label is read and dropped
  }
  label[len] = 0;
  labelLength = len;
  current_ = 0;
  return PenDraws() ? kHpglLabel : kHpglNothing;
}

// Carries out the instruction in current_. With done true the result goes to NextEntity's caller,
// even kHpglNothing; state() sets it false and reading goes on. A code left in current_ would be
// met again, so it has to be cleared; Plot keeps it on purpose when the run is full.
HpglEntityKind CHpglConverter::Execute(bool& done) {
  const int code = current_;
  done = true;
  // A whole number found missing has skipped the parameters already (and cleared the instruction).
  auto state = [&](bool skip) {
    if (skip && current_ != 0) SkipParameters();
    current_ = 0;
    done = false;
    return kHpglNothing;
  };
  auto skipped = [&](HpglEntityKind r) {
    if (current_ != 0) SkipParameters();
    current_ = 0;
    return r;
  };
  double v[4];
  int n;
  switch (code) {
    case hpgl::kPeSevenBit:
      sevenBit_ = true;
      return state(false);
    case hpgl::kPeFractionalBits: {
      fractionalBits_ = 0;  // the count itself is a whole number
      int bits;
      if (ReadNumber(bits)) return Finish();
      if (!missing_ && bits >= 0 && bits <= 6) fractionalBits_ = bits;
      return state(false);
    }
    case Code("PE"):
      peMode_ = true;
      // Each PE starts afresh, without the encoding settings or a pending "=" of an earlier one.
      peAbsolute_ = sevenBit_ = false;
      fractionalBits_ = 0;
      return state(false);
    case Code("PA"):
      return PlotAbsolute(done);
    case Code("PR"):
      return PlotRelative(done);
    case Code("PD"):
      return AppendPoint(done);
    case Code("PU"):
      return PenUp(done);
    case Code("SP"): {
      int p;
      if (ReadNumber(p)) return Finish();
      current_ = 0;
      if (p < 0 || p >= kPenCount) return state(false);  // no such pen: ignored
      currentPen = p;
      return kHpglPenSelected;
    }
    case Code("PC"): {
      int p;
      if (ReadNumber(p)) return Finish();
      if (missing_) return skipped(kHpglNothing);
      n = ReadValues(v, 3);
      if (n < 0) return Finish();
      if (n < 3 || p < 0 || p >= kPenCount) return skipped(kHpglNothing);
      if (more_) SkipParameters();
      current_ = 0;
      // A pure white pen does not draw: arcs, circles, wedges and labels made with it give
      // kHpglNothing.
      pens[p].draws = !(v[0] == 255 && v[1] == 255 && v[2] == 255);
      return kHpglPenColour;
    }
    case Code("PW"): {
      double w;
      if (ReadValue(w)) return Finish();
      if (missing_) {
        for (HpglPen& p : pens) p.width = kDefaultPenWidth;
        return state(true);
      }
      int p = -1;
      if (more_) {
        if (ReadNumber(p)) return Finish();
        if (missing_) p = -1;
        else if (p < 0 || p >= kPenCount) return state(true);  // no such pen: ignored
      }
      // Without a pen number the width, given in millimetres, goes to every pen.
      if (p < 0) {
        for (HpglPen& q : pens) q.width = w * kInchesPerMm;
      } else {
        pens[p].width = w * kInchesPerMm;
      }
      return state(true);
    }
    case Code("IP"):
      n = ReadValues(v, 4);
      if (n < 0) return Finish();
      if (n == 4) {
        // The corners may come in any order: 1000,500,0,0 gives P1 (0, 0) and P2 (1000, 500), so
        // the spans are not negative.
        p1x = std::min(v[0], v[2]);
        p2x = std::max(v[0], v[2]);
        p1y = std::min(v[1], v[3]);
        p2y = std::max(v[1], v[3]);
        xSpan = p2x - p1x;
        ySpan = p2y - p1y;
        // Character sizes are kept in inches, as SI gives them; the spans are plotter units.
        charWidth = xSpan * 0.0075 / unitsPerInch;
        charHeight = ySpan * 0.015 / unitsPerInch;
        scalingPointsSet = true;
      } else {
        p1x = p1y = p2x = p2y = -1;
        xSpan = 41144;
        ySpan = 32144;
        charWidth = 0.1;
        charHeight = 0.1597222222222222;
        scalingPointsSet = false;
      }
      // A new IP drops the user scaling, so an SC has to come after the IP it is meant to fill.
      sx = sy = 1;
      ox = oy = 0;
      return skipped(kHpglScaling);
    case Code("SC"): {
      n = ReadValues(v, 4);
      if (n < 0) return Finish();
      if (n < 4) {
        unitsPerInch = 1016;
        sx = sy = 1;
        ox = oy = 0;
        return skipped(kHpglScaling);
      }
      double xmin = std::min(v[0], v[1]), xmax = std::max(v[0], v[1]);
      double ymin = std::min(v[2], v[3]), ymax = std::max(v[2], v[3]);
      if (xmin == xmax || ymin == ymax) return state(true);  // no extent to scale to: ignored
      if (scalingPointsSet) {
        // Maps the user range onto P1 to P2. With P1 x 0, P2 x 1000 and a range of -50 to 50, sx
        // is 10 and ox is 500, so user 0 lands on 500.
        sx = (p2x - p1x) / (xmax - xmin);
        sy = (p2y - p1y) / (ymax - ymin);
        ox = p1x - sx * xmin;
        oy = p1y - sy * ymin;
      } else {
        sx = sy = 1;
        ox = oy = 0;
      }
      return skipped(kHpglScaling);
    }
    case Code("IW"):
      n = ReadValues(v, 4);
      if (n < 0) return Finish();
      clipping = n == 4;
      if (clipping) {
        // Converted to plotter units with the scaling now in force, so a later SC does not move
        // the window.
        windowMinX = ox + sx * std::min(v[0], v[2]);
        windowMinY = oy + sy * std::min(v[1], v[3]);
        windowMaxX = ox + sx * std::max(v[0], v[2]);
        windowMaxY = oy + sy * std::max(v[1], v[3]);
      }
      return skipped(kHpglScaling);
    case Code("SI"):
      n = ReadValues(v, 2);
      if (n < 0) return Finish();
      if (n < 2 || v[0] == 0 || v[1] == 0) {
        charWidth = 0.1122;
        charHeight = 0.14764;
      } else {
        charWidth = v[0] * kInchesPerCm;
        charHeight = v[1] * kInchesPerCm;
      }
      return state(true);
    case Code("SR"):
      n = ReadValues(v, 2);
      if (n < 0) return Finish();
      // Percentages of the spans, the same shares IP uses for its character size. Both are
      // replaced even when one value was given.
      if (n < 2) v[0] = 0.75, v[1] = 1.5;
      charWidth = xSpan * v[0] * 0.01 / unitsPerInch;  // inches, as for SI
      charHeight = ySpan * v[1] * 0.01 / unitsPerInch;
      return state(true);
    case Code("DI"):
      n = ReadValues(v, 2);
      if (n < 0) return Finish();
      if (n < 2 || (std::fabs(v[0]) < 0.01 && std::fabs(v[1]) < 0.01)) {
        labelDirection = 0;
      } else if (std::fabs(v[0]) < 0.01) {
        labelDirection = v[1] < 0 ? -90 : 90;
      } else {
        // Just the ratio counts: 1,1 and 5,5 both give 45 degrees.
        labelDirection = std::atan2(v[1], v[0]) * kDegrees;
      }
      return state(true);
    case Code("DR"):
      if (ReadValues(v, 2) < 0) return Finish();
      return skipped(kHpglScaling);
    case Code("CP"): {
      n = ReadValues(v, 2);
      if (n < 0) return Finish();
      double columns = n > 0 ? v[0] : 0, lines = n > 1 ? v[1] : 0;
      double d = labelDirection * kRadians, h = charHeight * lineSpacing;
      // Columns run along the label direction and lines across it. At 90 degrees, two columns of
      // width 0.1 give the offset (0, 0.2).
      labelOffsetX = std::cos(d) * charWidth * columns - std::sin(d) * h * lines;
      labelOffsetY = std::cos(d) * h * lines + std::sin(d) * charWidth * columns;
      penDown = 0;
      return state(true);
    }
    case Code("LO"): {
      int o;
      if (ReadNumber(o)) return Finish();
      labelOrigin = (o >= 1 && o <= 19 && o != 10) ? o : 1;
      return state(!missing_);
    }
    case Code("DT"): {
      char c;
      if (ReadChar(c)) return Finish();
      labelTerminator = static_cast<unsigned char>(c);
      // A ";" taken as the character has ended the instruction already, so nothing is left to
      // skip.
      return state(c != ';');
    }
    case Code("LB"):
      return Label();
    case Code("SM"): {
      char c;
      if (ReadChar(c)) return Finish();
      penDown = 0;
      return state(c != ';');
    }
    case Code("PM"): {
      int m;
      if (ReadNumber(m)) return Finish();
      if (m == 1) penDown = 0;
      return skipped(m == 2 ? kHpglPolygonMode2 : kHpglPolygonMode0);
    }
    case Code("FP"):
      return skipped(kHpglFillPolygon);
    case Code("FC"):
      return skipped(kHpglFillColour);
    case Code("BP"):
      // The first BP just opens the plot. A later one, or one after a PG, which counts too, puts
      // the pen at the origin and reports a new plot.
      if (pageCount++ == 0) return state(true);
      pen = {0, 0};
      return skipped(kHpglNewPlot);
    case Code("PG"):
      ++pageCount;
      return state(true);
    case Code("PJ"): {
      // Runs to the end of the line, so line ends are read here instead of being passed over.
      char c;
      for (;;) {
        if (ReadByte(c)) return Finish();
        if (c == '\n' || c == '\r' || c == ';') break;
        // An escape begins something new, so it is put back for the next read.
        if (c == 27) {
          UnreadChar();
          break;
        }
      }
      return state(false);
    }
    case Code("VS"):
      return skipped(kHpglScaling);
    case Code("AA"):
      return ArcAbsolute();
    case Code("AR"):
      return ArcRelative();
    case Code("AT"):
      return ArcThreePoint();
    case Code("RT"):
      return ArcThreePointRelative();
    case Code("CI"):
      return CircleParameters();
    case Code("CR"):
      return ArcRadiusAngles();
    case Code("WG"):
      return WedgeParameters();
    case Code("EA"):
    case Code("RA"):
      return Rectangle(false);
    case Code("ER"):
    case Code("RR"):
      return Rectangle(true);
    case Code("LT"):
      SetLinetype();
      return state(false);
    case Code("FT"):
      return state(true);
    default:
      return skipped(kHpglOther);
  }
}
