// Chords of circles and arcs, lines with thickness, and dash patterns along lines and arcs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cursor.h"
#include "database.h"
#include "display.h"
#include "settings.h"

namespace {

constexpr int kMaxDashes = 12;

void add(double* out, const double* a, const double* b) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] + b[i];
}

void turn(double* v, double c, double s) {
  double x = v[0] * c - v[1] * s, y = v[0] * s + v[1] * c;
  v[0] = x;
  v[1] = y;
}

void toDisplay(DisplayContext* c, EntityCursor* cursor, double* p) {
  zebv_NestingTransform(cursor, p);
  zebv_PointToScreen(c, p);
}

struct Linetype {
  double length;  // pattern length, unscaled
  int count;
  double items[kMaxDashes];
};

Linetype readLinetype(DrawingDatabase* db, int32_t index) {
  Linetype t{};
  t.length = zebv_TableReal(db, tf::LtypePatternLength, index, 0);
  t.count = std::min(zebv_TableByte(db, tf::LtypeDashCount, index) & 0xff, kMaxDashes);
  for (int i = 0; i < kMaxDashes; ++i) t.items[i] = zebv_TableReal(db, tf::LtypeDash1 + i, index, 0);
  return t;
}

double ltscale(EntityCursor* cursor) { return zebv_HeaderReal(cursor->database, hv::Ltscale, 1.0); }

// Whether a pattern can be laid along a length: each of its pieces at least a pixel long and no more
// pieces than kMaxPieces. Patterns that cannot are drawn plain: finer dashes look plain anyway.
bool patternFits(double pixel, const double* items, int count, double advance, double length) {
  for (int i = 0; i < count; ++i)
    if (items[i] != 0 && !(std::fabs(items[i]) >= pixel)) return false;
  return advance > 0 && length / advance * count <= kMaxPieces;
}

// A linetype's items scaled to the units of the segment they are laid along.
struct Pattern {
  double length;
  double items[kMaxDashes];
  int count;
  double advance;  // sum of the items' lengths
  bool dashes;
};

Pattern scaledPattern(const Linetype& lt, double scale) {
  Pattern p{};
  p.length = scale * lt.length;
  p.count = lt.count;
  for (int i = 0; i < lt.count; ++i) {
    p.items[i] = lt.items[i] * scale;
    p.dashes = p.dashes || p.items[i] > 0;
    p.advance += std::fabs(p.items[i]);
  }
  return p;
}

// The running state of one straight pattern. Plain form: world points (nested), p[0] the centre
// line and p[2] the centre line raised by the thickness. Wide form: display points, p[0] edge 1 and
// p[1] edge 2, or with the thickness drawn p[0] edge 1, p[1] edge 1 raised, p[2] edge 2, p[3] edge 2
// raised.
struct DashState {
  DisplayContext* c;
  double remaining;      // length not yet covered, along p[0]
  double step[4][3];     // how far each running point moves per unit of that length
  double p[4][3];
  bool solid, wide, fill;

  void line(double* a, double* b) {
    if (wide) zebv_EmitScreenLine(c, a, b);
    else zebv_EmitLine(c, a, b);
  }
  void ahead(double* out, int i, double d) const {
    for (int j = 0; j < 3; ++j) out[j] = p[i][j] + step[i][j] * d;
  }
  void dot() {
    if (!wide) {
      line(p[0], solid ? p[2] : p[0]);
      return;
    }
    line(p[1], p[0]);
    if (solid) line(p[0], p[2]), line(p[2], p[3]), line(p[3], p[1]);
  }
  void dash(double d) {
    if (solid) {
      line(p[0], p[2]);
      if (wide) line(p[2], p[3]), line(p[3], p[1]);
    }
    if (wide) line(p[1], p[0]);
    d = std::min(d, remaining);
    double q[4][3];
    for (int i = 0; i < 4; ++i) ahead(q[i], i, d);
    line(p[0], q[0]);
    if (wide) {
      line(p[1], q[1]);
      if (fill) zebv_EmitScreenQuad(c, p[0], p[1], q[1], q[0]);
    }
    if (solid) {
      line(p[2], q[2]);
      if (wide) line(p[3], q[3]);
    }
    std::memcpy(p, q, sizeof p);
    if (solid) {
      if (wide) line(p[1], p[3]), line(p[3], p[2]);
      line(p[2], p[0]);
    }
    if (wide) line(p[0], p[1]);
    remaining -= d;
  }
  void gap(double g) {
    if (remaining < g) {
      dash(remaining);
      return;
    }
    for (int i = 0; i < 4; ++i) ahead(p[i], i, g);
    remaining -= g;
  }
  void item(double e) {
    if (e < 0) gap(-e);
    else if (e == 0) dot();
    else dash(e);
  }

  // The pattern centred on the segment: the leftover of its whole patterns is shared by the first
  // and the last item.
  void layCentred(const Pattern& t) {
    const double k = std::trunc(remaining / t.length);
    const double first = remaining - k * t.length + t.items[0];
    if (t.items[0] == 0) {
      dot();
      gap(first * 0.5);
    } else {
      dash(first * 0.5);
    }
    int index = 1;
    while (remaining > 0) {
      if (index >= t.count) {
        index = 0;
        if (t.length > remaining) {
          if (t.items[0] == 0) {
            gap(remaining);
            dot();
          } else {
            dash(remaining);
          }
          break;
        }
      }
      item(t.items[index]);
      ++index;
    }
  }
};

// Whether a pattern never moves along a segment of this length or would cut it finer than a pixel.
bool drawnPlain(const Pattern& t, double pixel, double length) {
  return !(t.length >= 0.00001) || !(t.advance >= 0.00001) || !patternFits(pixel, t.items, t.count, t.advance, length);
}

// A pixel in display units. Without a view transformation, and in the viewport pass, display
// points are drawing points and the pixel is the plain form's.
double displayPixel(DisplayContext* c) {
  return c->TransformOn && c->PassMode != kViewportPass ? 1.0 : zebv_PixelLength(c);
}

}  // namespace

double zebv_PixelLength(DisplayContext* c) {
  return c->TransformOn ? zebv_UnitsPerPixel(c) : zeb_Settings(c->Settings)->LinetypeThreshold;
}

int32_t zebv_CurveSegmentCount(DisplayContext* c, EntityCursor* cursor, double size, double factor) {
  EngineSettings* settings = zeb_Settings(c->Settings);
  const int32_t m = settings->CircleMaxSegments;
  const double t = c->TransformOn ? zebv_UnitsPerPixel(c) : settings->CircleThreshold;
  int32_t n = m;
  if (t > 0) {
    double r = std::sqrt(std::fabs(zebv_NestingScale(cursor, size)) / t) * factor;
    if (!c->TransformOn) r *= m;
    n = (r <= 1000.0 && r >= 0.0) ? static_cast<int32_t>(r) : m;  // also for a NaN
    if (n >= 8) n += 2;
    if (n > m) n = m;
    else if (n >= 5 && n <= 9) n = 10;
    else if (n >= 3 && n <= 4) n = 8;
    else if (n == 2) n = 6;
    else if (n == 1) n = 4;
  }
  double scaled = settings->CircleRes * 0.01 * n;
  int32_t result = scaled >= 3 && scaled < 2147483647.0 ? static_cast<int32_t>(scaled) : 3;
  return std::max(result, 3);
}

void zebv_DrawArcChords(DisplayContext* c, EntityCursor* cursor, double step, const ArcShape* arc, int32_t n,
                        double* start) {
  const double cs = std::cos(step), sn = std::sin(step);
  const bool ownNormal = (arc->optionalBits & 0x0001) != 0;
  double center[3], v[3];
  std::memcpy(center, arc->center, sizeof center);
  std::memcpy(v, start, sizeof v);
  if (ownNormal) {
    zebv_EntityToWorld(center, arc->normal);
    zebv_EntityToWorld(v, arc->normal);
  }
  double e[3] = {arc->normal[0] * arc->thickness, arc->normal[1] * arc->thickness, arc->normal[2] * arc->thickness};
  double p[3], q[3] = {0, 0, 0};
  add(p, center, v);
  if (arc->thickness != 0) {
    add(q, p, e);
    toDisplay(c, cursor, q);
  }
  toDisplay(c, cursor, p);
  const bool solid = arc->thickness != 0 && (p[0] != q[0] || p[1] != q[1]);
  for (int32_t i = 0; i < n; ++i) {
    double previous[3];
    std::memcpy(previous, p, sizeof p);
    if (solid) zebv_EmitScreenLine(c, p, q);
    turn(start, cs, sn);  // accumulated: one sine and cosine per curve
    std::memcpy(v, start, sizeof v);
    if (ownNormal) zebv_EntityToWorld(v, arc->normal);
    add(p, center, v);
    if (solid) {
      double previousQ[3];
      std::memcpy(previousQ, q, sizeof q);
      add(q, p, e);
      toDisplay(c, cursor, q);
      zebv_EmitScreenLine(c, previousQ, q);
    }
    toDisplay(c, cursor, p);
    zebv_EmitScreenLine(c, previous, p);
  }
  if (solid && n >= 1) zebv_EmitScreenLine(c, p, q);
}

void zebv_DrawThickLine(DisplayContext* c, EntityCursor* cursor, const double* start, const double* end,
                        const double* normal, double thickness) {
  double e[3] = {normal[0] * thickness, normal[1] * thickness, normal[2] * thickness};
  bool solid = false;
  if (thickness != 0) {
    if (c->PassMode == kViewportPass) {
      solid = true;
    } else {
      double a[3], b[3];
      std::memcpy(a, start, sizeof a);
      add(b, start, e);
      toDisplay(c, cursor, a);
      toDisplay(c, cursor, b);
      solid = a[0] != b[0] || a[1] != b[1];
    }
  }
  if (!solid) {
    double a[3], b[3];
    std::memcpy(a, start, sizeof a);
    std::memcpy(b, end, sizeof b);
    zebv_NestingTransform(cursor, a);
    zebv_NestingTransform(cursor, b);
    zebv_EmitLine(c, a, b);
    return;
  }
  double p1[3], p2[3], p3[3], p4[3];
  std::memcpy(p1, start, sizeof p1);
  add(p2, start, e);
  add(p3, end, e);
  std::memcpy(p4, end, sizeof p4);
  for (double* p : {p1, p2, p3, p4}) toDisplay(c, cursor, p);
  zebv_EmitScreenLine(c, p4, p1);
  zebv_EmitScreenLine(c, p1, p2);
  zebv_EmitScreenLine(c, p2, p3);
  zebv_EmitScreenLine(c, p3, p4);
}

int32_t zebv_LinetypeIsContinuous(DisplayContext* c, EntityCursor* cursor, int32_t linetype, const double* a,
                                  const double* b) {
  double pattern = zebv_TableReal(cursor->database, tf::LtypePatternLength, linetype, 0) * ltscale(cursor);
  const double upp = zebv_UnitsPerPixel(c);
  if (upp < 0.0) return 1;
  pattern = std::fabs(zebv_NestingScale(cursor, pattern));
  if (!c->TransformOn) {
    if (zeb_Settings(c->Settings)->LinetypeThreshold > pattern) return 1;
  } else if (2.0 * upp > pattern) {
    return 1;
  }
  if (c->PassMode == kViewportPass && a != nullptr) {
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    if (zebv_VectorLength(d) > pattern * 800.0) return 1;
  }
  return 0;
}

int32_t zebv_LinetypeSegment(DisplayContext* c, EntityCursor* cursor, int32_t linetype, const double* start,
                             const double* end, const double* normal, double thickness) {
  const Linetype lt = readLinetype(cursor->database, linetype);
  if (lt.count < 1) return 0;
  DashState s{};
  s.c = c;
  s.solid = (thickness != 0 && zebv_ViewRotated(c)) || normal[2] != 1.0;
  double raise[3] = {normal[0] * thickness, normal[1] * thickness, normal[2] * thickness};
  double a[3], b[3];
  std::memcpy(a, start, sizeof a);
  std::memcpy(b, end, sizeof b);
  zebv_NestingTransform(cursor, a);
  zebv_NestingTransform(cursor, b);
  double direction[3];
  for (int i = 0; i < 3; ++i) direction[i] = b[i] - a[i];
  s.remaining = zebv_VectorLength(direction);
  const Pattern t = scaledPattern(lt, ltscale(cursor));
  auto raised = [&](const double* p, double* out) {
    add(out, p, raise);
    zebv_NestingTransform(cursor, out);
  };
  if (t.length > s.remaining) {
    if (t.dashes) return 0;
    double top[3];
    zebv_EmitLine(c, a, a);
    if (s.solid) raised(start, top), zebv_EmitLine(c, a, top);
    zebv_EmitLine(c, b, b);
    if (s.solid) raised(end, top), zebv_EmitLine(c, b, top);
    return 1;
  }
  raised(start, s.p[2]);
  zebv_Normalize(direction);
  std::memcpy(s.p[0], a, sizeof a);
  std::memcpy(s.step[0], direction, sizeof direction);
  std::memcpy(s.step[2], direction, sizeof direction);
  if (drawnPlain(t, zebv_PixelLength(c), s.remaining)) return 0;
  s.layCentred(t);
  return 1;
}

int32_t zebv_LinetypeWideSegment(DisplayContext* c, EntityCursor* cursor, int32_t linetype, const double* normal,
                                 double thickness, double widthScale, const double (*start)[3],
                                 const double (*end)[3], bool fill) {
  const Linetype lt = readLinetype(cursor->database, linetype);
  if (lt.count < 1) return 0;
  DashState s{};
  s.c = c;
  s.wide = true;
  s.fill = fill;
  // The raised edges exist only with a thickness (the sections hold two points without one).
  s.solid = thickness != 0 && (zebv_ViewRotated(c) || normal[2] != 1.0);
  // The section point each running point starts from and runs to.
  static constexpr int kFlat[4] = {0, 1, -1, -1}, kRaised[4] = {0, 2, 1, 3};
  const int* from = s.solid ? kRaised : kFlat;
  for (int i = 0; i < 4; ++i) {
    if (from[i] < 0) continue;
    std::memcpy(s.p[i], start[from[i]], sizeof s.p[i]);
    for (int j = 0; j < 3; ++j) s.step[i][j] = end[from[i]][j] - start[from[i]][j];
  }
  s.remaining = zebv_VectorLength(s.step[0]);
  const Pattern t = scaledPattern(lt, widthScale * ltscale(cursor));
  if (t.length > s.remaining) {
    if (t.dashes) return 0;
    for (const double (*section)[3] : {start, end}) {
      double e[4][3];
      std::memcpy(e, section, sizeof e);
      zebv_EmitScreenLine(c, e[0], e[1]);
      if (s.solid) zebv_EmitScreenLine(c, e[1], e[3]), zebv_EmitScreenLine(c, e[3], e[2]), zebv_EmitScreenLine(c, e[2], e[0]);
    }
  }
  // Every edge runs from its start point to its end point as edge 1 covers its length, so the
  // dashes of a segment whose width changes follow its edges.
  if (s.remaining > 0)
    for (auto& step : s.step)
      for (double& v : step) v /= s.remaining;
  if (drawnPlain(t, displayPixel(c), s.remaining)) return 0;
  s.layCentred(t);
  return 1;
}

int32_t zebv_LinetypeArc(DisplayContext* c, EntityCursor* cursor, int32_t linetype, double sweep,
                         const ArcShape* arc, double* start) {
  if (arc->radius == 0 || !zebv_Usable(arc->radius) || !zebv_Usable(sweep)) return 0;
  const int32_t n = zebv_CurveSegmentCount(c, cursor, arc->radius, sweep);
  const double step = sweep / n;
  const Linetype lt = readLinetype(cursor->database, linetype);
  if (lt.count < 1) return 0;
  const double scale = ltscale(cursor);
  const double s = zebv_NestingScale(cursor, 1.0);
  if (s * sweep < lt.length * scale / arc->radius) return 0;
  double items[kMaxDashes], lengths[kMaxDashes];
  double advance = 0, length = 0;
  for (int i = 0; i < kMaxDashes; ++i) {
    items[i] = lt.items[i] * (scale / s) / arc->radius;
    lengths[i] = lt.items[i] * scale;
    if (i < lt.count) advance += std::fabs(items[i]), length += std::fabs(lengths[i]);
  }
  // A pattern that never moves along the arc, or would cut it finer than it can be seen, is drawn
  // as a plain arc.
  if (!(advance > 1e-9) || !patternFits(zebv_PixelLength(c), lengths, lt.count, length, sweep / advance * length)) return 0;
  double center[3];
  std::memcpy(center, arc->center, sizeof center);
  zebv_EntityToWorld(center, arc->normal);
  if (sweep <= 0.0) return 1;
  auto pointAt = [&](double* p) {
    double v[3];
    std::memcpy(v, start, sizeof v);
    zebv_EntityToWorld(v, arc->normal);
    add(p, center, v);
    zebv_NestingTransform(cursor, p);
  };
  double pos = 0;
  int index = 0;
  while (pos < sweep) {
    const double e = items[index];
    if (e < 0) {
      pos -= e;
      turn(start, std::cos(-e), std::sin(-e));
    } else {
      double p[3];
      pointAt(p);
      if (e == 0) {
        zebv_EmitLine(c, p, p);
      } else {
        double from = pos;
        pos = std::min(pos + e, sweep);
        while (from < pos) {
          double t = from + step > pos ? pos - from : step;
          from += t;
          turn(start, std::cos(t), std::sin(t));
          double q[3];
          pointAt(q);
          zebv_EmitLine(c, p, q);
          std::memcpy(p, q, sizeof q);
        }
      }
    }
    if (++index >= lt.count) index = 0;
  }
  return 1;
}
