// 2-D and 3-D polylines: straight and bulged segments, start and end widths with mitred or square
// joins, fill, thickness, linetypes and closing. A segment's ends depend on its neighbours, so each
// segment is drawn one vertex late from the sections kept in the cursor's polyline state; the first
// segment waits for SEQEND, when the join at the first vertex is known.
#include "polylines.h"

#include <cmath>
#include <cstring>

#include "constants.h"
#include "cursor.h"
#include "engine_memory.h"
#include "errors.h"
#include "header_vars.h"
#include "settings.h"
#include "table_fields.h"

namespace {

constexpr double kStraight = 0.00001;           // |bulge| up to this is a straight segment
constexpr double kAlmostStraight = 0.98480776;  // cos 10 degrees
constexpr double kSharp = -0.86602541;          // cos 150 degrees
constexpr double kSin15 = 0.25881905;
constexpr int16_t kFailed = 0, kDrawn = 1, kSkipped = 2;

void set(double* out, const Vec3& v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
void copy3(double* out, const double* in) { std::memcpy(out, in, 3 * sizeof(double)); }
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
bool wideVertex(const VertexBody& v) { return v.StartWidth != 0 || v.EndWidth != 0; }

// The unit vector from a to b (zero when they coincide).
void unitFrom(double* out, const Vec3& a, const Vec3& b) {
  out[0] = b.x - a.x, out[1] = b.y - a.y, out[2] = b.z - a.z;
  zebv_Normalize(out);
}

// The drawing of one polyline: the state and what every step reads of the display and the POLYLINE.
struct Poly {
  DisplayContext* c;
  EntityCursor* k;
  PolylineState* s;

  const PolylineBody& body() const { return s->polyline.body.Polyline; }
  double thickness() const { return s->polyline.Thickness; }
  bool hasNormal() const { return (s->polyline.OptionalBits & 0x0008) != 0; }
  bool is3d() const { return (body().PolylineFlags & 8) != 0; }
  void normal(double* n) const { set(n, body().Normal); }

  void toScreen(double* p) const {
    zebv_NestingTransform(k, p);
    zebv_PointToScreen(c, p);
  }
  void toWorld(double* p) const {
    double n[3];
    normal(n);
    zebv_EntityToWorld(p, n);
  }
  void line(double* a, double* b) const { zebv_EmitScreenLine(c, a, b); }
  void raised(double* out, const double* p) const {
    for (int i = 0; i < 3; ++i) out[i] = p[i] + s->raise[i];
  }

  // Edge 1 left of the direction, edge 2 right, in the x-y plane of the polyline's system.
  static void edgePoints(Section& out, const double* p, const double* d, double w) {
    out.p[0][0] = p[0] - d[1] * w, out.p[0][1] = p[1] + d[0] * w, out.p[0][2] = p[2];
    out.p[1][0] = p[0] + d[1] * w, out.p[1][1] = p[1] - d[0] * w, out.p[1][2] = p[2];
  }

  // World to screen. mode 1 (or -1 with a wide section) raises both edges; otherwise the raised
  // point of a plain section is formed. Only the points of the layout are taken to screen.
  void prepare(Section& sec, bool wide, int32_t mode) const {
    const bool thick = thickness() != 0;
    if (hasNormal()) {
      toWorld(sec.p[0]);
      if (thick || wide) toWorld(sec.p[1]);
    }
    bool four = false;
    if (thick) {
      if (mode == 1 || (mode == -1 && wide)) {
        raised(sec.p[2], sec.p[0]);
        raised(sec.p[3], sec.p[1]);
        four = true;
      } else {
        raised(sec.p[1], sec.p[0]);
      }
    }
    toScreen(sec.p[0]);
    if (wide || thick) toScreen(sec.p[1]);
    if (wide && four) {
      toScreen(sec.p[2]);
      toScreen(sec.p[3]);
    }
  }

  void copySection(Section& to, const Section& from, bool wide, bool exchange) const {
    const bool thick = thickness() != 0;
    Section t = from;
    if (!wide) {
      copy3(to.p[0], t.p[0]);
      if (thick) copy3(to.p[1], t.p[1]);
      return;
    }
    const int a = exchange ? 1 : 0, b = exchange ? 0 : 1;
    copy3(to.p[0], t.p[a]);
    copy3(to.p[1], t.p[b]);
    if (thick) {
      copy3(to.p[2], t.p[2 + a]);
      copy3(to.p[3], t.p[2 + b]);
    }
  }

  // A plain section becomes a wide one of no width.
  void widen(Section& sec) const {
    if (thickness() != 0) copy3(sec.p[2], sec.p[1]), copy3(sec.p[3], sec.p[1]);
    copy3(sec.p[1], sec.p[0]);
  }

  bool fill() const {
    int32_t f = zeb_Settings(c->Settings)->FillSolid;
    if (f == 2) f = zebv_HeaderShort(k->database, hv::Fillmode, 1);
    return f != 0 && !zebv_ViewRotated(c) && !hasNormal();
  }

  // One segment from its start section S to its end section E, both screen points.
  void drawSegment(Section& e, Section& st, bool wide, double scale) const {
    const bool thick = thickness() != 0;
    if (!wide) {
      if (thick) line(e.p[0], e.p[1]);
      if (s->count > 3) {
        if (thick) line(e.p[1], st.p[1]);
        line(st.p[0], e.p[0]);
      }
      return;
    }
    if (s->count > 3) {
      const bool filled = fill();
      if (s->linetype != 0 && scale != 0 && !zebv_LinetypeIsContinuous(c, k, s->linetype, nullptr, nullptr)) {
        double n[3];
        normal(n);
        if (zebv_LinetypeWideSegment(c, k, s->linetype, n, thickness(), scale, e.p, st.p, filled)) return;
      }
      if (filled) {
        zebv_EmitScreenQuad(c, e.p[0], e.p[1], st.p[1], st.p[0]);
      } else {
        line(e.p[0], st.p[0]);
        line(e.p[1], st.p[1]);
      }
    }
    line(e.p[0], e.p[1]);
    if (thick && s->count > 3) {
      line(e.p[2], st.p[2]);
      line(e.p[3], st.p[3]);
      line(e.p[1], e.p[3]);
      line(e.p[3], e.p[2]);
      line(e.p[2], e.p[0]);
    }
  }

  void drawCrossSection(Section& sec, bool wide) const {
    const bool thick = thickness() != 0;
    if (!wide) {
      if (thick) line(sec.p[0], sec.p[1]);
      return;
    }
    line(sec.p[0], sec.p[1]);
    if (thick) {
      line(sec.p[1], sec.p[3]);
      line(sec.p[3], sec.p[2]);
      line(sec.p[2], sec.p[0]);
    }
  }

  // The dash pattern of a straight segment from the last point to the slot's vertex, centred on it.
  int32_t linetypeSegment(const VertexSlot& slot) const {
    if (is3d()) return 0;
    double from[3], to[3], n[3];
    copy3(from, s->lastPoint);
    set(to, slot.vertex.Point);
    toWorld(from);
    toWorld(to);
    normal(n);
    return zebv_LinetypeSegment(c, k, s->linetype, from, to, n, thickness());
  }

  bool linetypeApplies(bool wide, const Vec3& to) const {
    double b[3];
    set(b, to);
    return s->linetype > 0 && !wide && !s->skipLinetype &&
           !zebv_LinetypeIsContinuous(c, k, s->linetype, s->lastPoint, b);
  }

  // Screen units per drawing unit along a segment, for the pattern of a wide segment.
  double segmentScale(const double* from, const Vec3& toPoint) const {
    double a[3], b[3], d[3];
    copy3(a, from);
    set(b, toPoint);
    if (hasNormal()) toWorld(a), toWorld(b);
    for (int i = 0; i < 3; ++i) d[i] = b[i] - a[i];
    const double w = zebv_VectorLength(d);
    if (w < 1e-08) return 0.0;
    toScreen(a);
    toScreen(b);
    for (int i = 0; i < 3; ++i) d[i] = b[i] - a[i];
    const double screen = zebv_VectorLength(d);
    return screen < 1e-08 ? 0.0 : screen / w;
  }

  // The sections at B, the vertex in the previous slot, where segment A-B meets B-Q. Answers whether
  // a joint section was made too (a square end where the width changes).
  bool joinSections() const {
    VertexSlot& cur = s->current;
    VertexSlot& prev = s->previous;
    const VertexBody& bv = prev.vertex;
    double b[3];
    set(b, bv.Point);
    if (!prev.wide && !s->widthStep) {
      copy3(cur.section.p[0], b);
      return false;
    }
    unitFrom(cur.direction, bv.Point, cur.vertex.Point);
    if (prev.arc) {
      s->turn = dot(cur.direction, prev.direction);
      if (std::fabs(s->turn) >= kSin15)
        edgePoints(cur.section, b, prev.direction, bv.StartWidth / (s->turn * 2.0));
      else
        edgePoints(cur.section, b, cur.direction, bv.StartWidth * 0.5);
      return false;
    }
    if (cur.direction[0] == 0 && cur.direction[1] == 0) cur.direction[0] = 1.0;
    if (prev.direction[0] == 0 && prev.direction[1] == 0) copy3(prev.direction, cur.direction);
    Section end, start;
    edgePoints(end, b, prev.direction, prev.endWidth * 0.5);
    if (s->closing) {
      copy3(cur.section.p[0], end.p[0]);
      copy3(cur.section.p[1], end.p[1]);
      return false;
    }
    s->turn = dot(cur.direction, prev.direction);
    edgePoints(start, b, cur.direction, bv.StartWidth * 0.5);
    if (s->widthStep || s->turn >= kAlmostStraight || s->turn <= kSharp) {
      copy3(cur.section.p[0], end.p[0]);
      copy3(cur.section.p[1], end.p[1]);
      if (prev.endWidth == bv.StartWidth && !s->widthStep) return false;
      makeJoint(start);
      return true;
    }
    // Mitre: the edge lines of the two segments meet.
    const double* d1 = prev.direction;
    const double* d2 = cur.direction;
    for (int edge = 0; edge < 2; ++edge) {
      const double* p1 = end.p[edge];
      const double* p2 = start.p[edge];
      double x, y;
      if (std::fabs(d1[0]) < 0.001) {
        x = p1[0];
        y = (x - p2[0]) * (d2[1] / d2[0]) + p2[1];
      } else if (std::fabs(d2[0]) < 0.001) {
        x = p2[0];
        y = (x - p1[0]) * (d1[1] / d1[0]) + p1[1];
      } else {
        const double m1 = d1[1] / d1[0], m2 = d2[1] / d2[0];
        x = (p1[0] * m1 - p2[0] * m2 - p1[1] + p2[1]) / (m1 - m2);
        y = (x - p2[0]) * m2 + p2[1];
      }
      cur.section.p[edge][0] = x;
      cur.section.p[edge][1] = y;
      cur.section.p[edge][2] = end.p[0][2];
    }
    return false;
  }

  // The cross line (with a thickness the box) at the start width of the segment that begins at B.
  void makeJoint(Section& start) const {
    Section& j = s->joint;
    copy3(j.p[0], start.p[0]);
    copy3(j.p[1], start.p[1]);
    if (hasNormal()) toWorld(j.p[0]), toWorld(j.p[1]);
    if (s->turn < kSharp) {
      double t[3];
      copy3(t, j.p[0]);
      copy3(j.p[0], j.p[1]);
      copy3(j.p[1], t);
    }
    const bool thick = thickness() != 0;
    if (thick) raised(j.p[2], j.p[0]), raised(j.p[3], j.p[1]);
    for (int i = 0; i < (thick ? 4 : 2); ++i) toScreen(j.p[i]);
    line(j.p[0], j.p[1]);
    if (thick) {
      line(j.p[1], j.p[3]);
      line(j.p[3], j.p[2]);
      line(j.p[2], j.p[0]);
    }
  }

  int32_t widthStepAfter(const VertexBody& q, bool wideBefore) const {
    const bool starts = q.StartWidth != 0;
    return s->linetype != 0 ? starts : starts != wideBefore;
  }

  void keepFirstVertex(const VertexBody& q) const {
    s->first.vertex = q;
    s->first.arc = std::fabs(q.Bulge) >= kStraight;
  }

  void startSecondVertex(const VertexBody& q) const {
    VertexSlot& prev = s->previous;
    const VertexBody& bv = prev.vertex;
    s->second.vertex = q;
    s->second.arc = 0;
    prev.wide = wideVertex(bv);
    if (prev.wide) {
      unitFrom(prev.direction, bv.Point, q.Point);
      copy3(s->second.direction, prev.direction);
    } else {
      prev.direction[0] = prev.direction[1] = prev.direction[2] = 0;
      copy3(s->second.direction, prev.direction);
    }
    prev.endWidth = bv.EndWidth;
    set(s->lastPoint, q.Point);
    s->widthStep = widthStepAfter(q, bv.EndWidth != 0);
  }

  void straightVertex(const VertexBody& q) const {
    VertexSlot& prev = s->previous;
    s->count += 1;
    if (s->count == 1) {
      keepFirstVertex(q);
    } else if (s->count == 2) {
      startSecondVertex(q);
    } else {
      const VertexBody b = prev.vertex;
      s->current.vertex = q;
      const bool joint = joinSections();
      const bool wideNow = prev.wide || s->widthStep;
      prepare(s->current.section, wideNow, prev.wide ? 1 : 0);
      bool drawn = false;
      if (linetypeApplies(wideNow, b.Point)) drawn = linetypeSegment(prev) != 0;
      const double scale = s->linetype > 0 && !drawn ? segmentScale(s->lastPoint, b.Point) : 0.0;
      s->skipLinetype = 0;
      set(s->lastPoint, b.Point);
      if (!drawn) {
        if (!prev.arc)
          drawSegment(s->current.section, prev.section, prev.wide, scale);
        else if (s->count > 2)
          drawCrossSection(s->current.section, b.StartWidth != 0);
      }
      const bool exchange = s->turn < kSharp;
      if (s->count == 3) {
        copySection(s->second.section, s->current.section, wideNow, exchange);
        s->second.wide = wideNow;
        s->secondTurn = s->turn;
      }
      copySection(prev.section, joint ? s->joint : s->current.section, wideNow, exchange);
      s->previousWide = wideNow;
      const bool wasWide = wideNow;
      prev.wide = wideVertex(b);
      s->widthStep = widthStepAfter(q, b.EndWidth != 0);
      if (prev.wide || s->widthStep) {
        prev.endWidth = b.EndWidth;
        unitFrom(prev.direction, b.Point, q.Point);
        if (!wasWide) {
          widen(prev.section);
          s->previousWide = 1;
        }
      }
    }
    prev.vertex = q;
    prev.arc = 0;
  }

  // The segment from B (the previous vertex) to Q bulged into an arc, drawn as chords.
  void arcVertex(const VertexBody& q) const {
    VertexSlot& prev = s->previous;
    const VertexBody b = prev.vertex;
    const double bulge = b.Bulge;
    double v[3] = {q.Point.x - b.Point.x, q.Point.y - b.Point.y, 0};
    const double chord = std::hypot(v[0], v[1]);
    if (chord > 0.000001) v[0] /= chord, v[1] /= chord;
    const double theta = zebv_BulgeAngle(std::fabs(bulge));
    double a;
    if (bulge >= 0) {
      a = (kPi - theta) * 0.5;
      zebv_Rotate2D(v, a - kHalfPi);
    } else {
      a = (theta - kPi) * 0.5;
      zebv_Rotate2D(v, a + kHalfPi);
    }
    // v is the unit tangent at B. The circle through B and Q: its radius from the half angle, so that
    // also a bulge near a full circle keeps its size.
    const double halfSine = std::sin(theta * 0.5);
    const double radius = halfSine > 1e-12 ? chord / (2.0 * halfSine) : chord * 0.5;
    double turnAtB = dot(prev.direction, v);
    const int32_t n = zebv_CurveSegmentCount(c, k, radius, theta * kInversePi);
    double step = theta / n;
    // The centre lies left of the tangent for a counter-clockwise arc, right of it otherwise.
    const double side = bulge < 0 ? -1.0 : 1.0;
    const double center[2] = {b.Point.x - v[1] * radius * side, b.Point.y + v[0] * radius * side};
    const double spoke[2] = {b.Point.x - center[0], b.Point.y - center[1]};
    const double chordLength = 2.0 * radius * std::sin(step * 0.5);
    for (double& x : v) x *= chordLength;
    if (bulge < 0) step = -step;
    zebv_Rotate2D(v, step * 0.5);
    const double cs = std::cos(step), sn = std::sin(step);
    double w = b.StartWidth, dw = (b.EndWidth - b.StartWidth) / n;
    const double diameter = chordLength / std::fabs(std::sin(step * 0.5));
    if (diameter < b.StartWidth) w = diameter, dw = 0;
    const bool arcWide = w != 0 || dw != 0;
    double p[3] = {b.Point.x, b.Point.y, b.Point.z};
    double angleCos = 1, angleSin = 0;  // the turn from B to the chord point, accumulated
    Section sec{}, j{};
    double tangent[3] = {0, 0, 0};
    for (int32_t i = 0; i <= n; ++i) {
      s->count += 1;
      if (s->count == 2) {
        startSecondVertex(q);
        turnAtB = 1.0;
        prev.wide = arcWide;
        prev.endWidth = w;
      }
      if (arcWide) {
        copy3(tangent, v);
        zebv_Rotate2D(tangent, -step * 0.5);
        zebv_Normalize(tangent);
        edgePoints(sec, p, tangent, w * 0.5);
        prepare(sec, true, -1);
      } else {
        copy3(sec.p[0], p);
        prepare(sec, false, -1);
      }
      if (i == 0) {
        drawCrossSection(sec, arcWide);
        bool drawn = false;
        if (linetypeApplies(arcWide, b.Point)) drawn = linetypeSegment(prev) != 0;
        j = sec;
        if (!drawn && !prev.arc) {
          double bp[3];
          set(bp, b.Point);
          if (std::fabs(turnAtB) < kSin15) {
            edgePoints(j, bp, prev.direction, prev.endWidth * 0.5);
            if (!prev.wide) copy3(j.p[0], bp);
            prepare(j, prev.wide, -1);
            drawSegment(j, prev.section, prev.wide, 0.0);
          } else if (prev.wide) {
            if (arcWide)
              edgePoints(j, bp, tangent, prev.endWidth / (turnAtB * 2.0));
            else
              edgePoints(j, bp, prev.direction, prev.endWidth * 0.5);
            prepare(j, true, -1);
            drawSegment(j, prev.section, true, 0.0);
          } else {
            drawSegment(sec, prev.section, false, 0.0);
            j = sec;
          }
        }
        s->skipLinetype = 1;
      } else {
        drawSegment(sec, prev.section, arcWide, 0.0);
        j = sec;
      }
      copySection(prev.section, sec, arcWide, false);
      s->previousWide = arcWide;
      if (s->count == 3) {
        s->second.section = j;
        s->second.wide = prev.wide;
        s->second.arc = 1;
        s->secondTurn = turnAtB;
      }
      if (s->count == 2) {
        s->first.section = j;
        s->first.wide = arcWide;
        s->first.arc = 1;
      }
      if (i < n) {
        // The next chord point on the circle; the last one is the next vertex itself.
        const double c0 = angleCos * cs - angleSin * sn, s0 = angleCos * sn + angleSin * cs;
        angleCos = c0, angleSin = s0;
        if (i + 1 == n) {
          set(p, q.Point);
        } else {
          p[0] = center[0] + spoke[0] * angleCos - spoke[1] * angleSin;
          p[1] = center[1] + spoke[0] * angleSin + spoke[1] * angleCos;
        }
        w += dw;
        zebv_Rotate2D(v, step);
      }
    }
    prev.endWidth = q.EndWidth;
    if (!arcWide) {
      if (wideVertex(q)) {
        widen(prev.section);
        s->previousWide = 1;
      }
    } else {
      copy3(prev.direction, v);
      zebv_Rotate2D(prev.direction, -step * 0.5);
      zebv_Normalize(prev.direction);
      edgePoints(prev.section, p, prev.direction, q.StartWidth * 0.5);
      prepare(prev.section, true, -1);
      s->previousWide = 1;
    }
    prev.vertex = q;
    prev.arc = 1;
    s->widthStep = widthStepAfter(q, arcWide);
  }

  void takeVertex(const VertexBody& q) const {
    if (std::fabs(s->previous.vertex.Bulge) <= kStraight)
      straightVertex(q);
    else
      arcVertex(q);
  }

  void end() const {
    VertexSlot& prev = s->previous;
    if (s->count == 2) s->turn = 1.0;
    if (!(body().PolylineFlags & 1)) {
      s->closing = 1;
      if (!prev.arc) {
        prev.vertex.Bulge = 0;
        takeVertex(s->first.vertex);
      }
      if (s->first.arc) {
        s->count += 1;
        drawSegment(s->first.section, s->second.section, s->second.wide, 0.0);
        return;
      }
      // The first segment, walked back from the second vertex to the first, square at the first.
      prev.vertex = s->first.vertex;
      prev.vertex.Bulge = 0;
      prev.arc = 0;
      prev.wide = wideVertex(prev.vertex);
      if (prev.wide) {
        unitFrom(prev.direction, s->second.vertex.Point, s->first.vertex.Point);
        prev.endWidth = prev.vertex.StartWidth;
        if (prev.direction[0] == 0 && prev.direction[1] == 0) return;
      }
      if (prev.vertex.StartWidth == 0) prev.endWidth = 0;
      copySection(prev.section, s->second.section, s->second.wide, s->secondTurn >= kSharp);
      set(s->lastPoint, s->second.vertex.Point);
      s->skipLinetype = 0;
      takeVertex(s->first.vertex);
      return;
    }
    takeVertex(s->first.vertex);
    if (s->first.arc) {
      if (s->first.vertex.StartWidth != 0 || prev.vertex.EndWidth == 0)
        drawSegment(prev.section, s->first.section, s->first.wide, 0.0);
      drawSegment(s->first.section, s->second.section, s->second.wide, 0.0);
      return;
    }
    prev.vertex.Bulge = 0;
    const bool sharp = s->current.vertex.Bulge != 0 && dot(prev.direction, s->second.direction) < kSharp;
    takeVertex(s->second.vertex);
    if (sharp || s->secondTurn < kSharp) {
      copySection(s->first.section, prev.section, s->previousWide, true);
      copySection(prev.section, s->first.section, s->previousWide, false);
    }
    const VertexBody& b = prev.vertex;
    bool drawn = false;
    if (linetypeApplies(prev.wide, b.Point) && !is3d()) drawn = linetypeSegment(prev) != 0;
    if (!drawn) drawSegment(prev.section, s->second.section, prev.wide, segmentScale(s->lastPoint, b.Point));
  }
};

Poly polyOf(DisplayContext* c, EntityCursor* k) { return Poly{c, k, zebv_PolylineStateOf(k)}; }

}  // namespace

double zebv_BulgeAngle(double bulge) { return 4.0 * std::atan(bulge); }

PolylineState* zebv_PolylineStateOf(EntityCursor* cursor) { return cursor ? cursor->polylineState : nullptr; }

PolylineState* zebv_NewPolylineState(EntityCursor*) {
  return static_cast<PolylineState*>(zeb_Calloc(sizeof(PolylineState)));
}

void zebv_ResetPolylineState(EntityCursor* cursor) {
  PolylineState* s = zebv_PolylineStateOf(cursor);
  if (s == nullptr) return;
  zebv_FreeMeshArrays(s);
  s->kind = kPolylineNone;
}

void zebv_FreePolylineState(EntityCursor* cursor) {
  if (cursor == nullptr) return;
  if (cursor->polylineState) zebv_FreeMeshArrays(cursor->polylineState);
  zeb_Free(cursor->polylineState);
  cursor->polylineState = nullptr;
}

int16_t zebv_DrawPolyline(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (r == nullptr) return kFailed;
  if (!zebv_SpaceTest(c, k, r->Space)) return kSkipped;
  PolylineState* s = zebv_PolylineStateOf(k);
  if (s == nullptr) return kFailed;
  // A polyline whose SEQEND never came is finished first, so nothing of it carries over.
  zebv_FinishPolyline(c, k);
  s->polyline = *r;
  s->polyline.Xdata = nullptr;
  if (!zebv_SelectColor(c, k, r->Layer, static_cast<int16_t>(r->Color))) {
    s->kind = kPolylineNone;
    return kSkipped;
  }
  // One bracket from the POLYLINE to its SEQEND: its segments are drawn while its vertices come.
  zebv_LayerBracketBegin(c, k, r->Layer);
  s->bracketOpen = 1;
  const PolylineBody& p = r->body.Polyline;
  if (p.PolylineFlags & 16) {
    s->kind = kPolygonMesh;
    const bool smooth = (p.PolylineFlags & 4) != 0;
    if (!zebv_StartMeshArrays(k, smooth ? p.RowDensity : p.RowCount, smooth ? p.ColumnDensity : p.ColumnCount, 0)) {
      zeb_SetGlobalError(kErrNoMemory);
      return kFailed;
    }
    return kDrawn;
  }
  if (p.PolylineFlags & 64) {
    s->kind = kPolyfaceMesh;
    if (!zebv_StartMeshArrays(k, p.ColumnCount == 0 ? 600 : p.ColumnCount + 1, 1, 1)) {
      zeb_SetGlobalError(kErrNoMemory);
      return kFailed;
    }
    return kDrawn;
  }
  s->linetype = 0;
  if (zeb_Settings(c->Settings)->Linetype != 0) {
    const int32_t linetype = zebv_ResolveLinetype(k, r->Layer, r->LineType);
    // A linetype without dashes (CONTINUOUS) is no pattern: its wide corners are mitred.
    if ((zebv_TableByte(k->database, tf::LtypeDashCount, linetype) & 0xff) >= 1)
      s->linetype = static_cast<int16_t>(linetype);
    s->skipLinetype = 1;
  }
  if (r->Thickness != 0) {
    s->raise[0] = p.Normal.x * r->Thickness;
    s->raise[1] = p.Normal.y * r->Thickness;
    s->raise[2] = p.Normal.z * r->Thickness;
  }
  s->kind = kPolylinePlain;
  s->count = 0;
  s->closing = 0;
  s->previous.vertex.Bulge = 0;
  return kDrawn;
}

int16_t zebv_DrawVertex(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (r == nullptr) return kFailed;
  if (!zebv_SpaceTest(c, k, r->Space)) return kSkipped;
  PolylineState* s = zebv_PolylineStateOf(k);
  if (s == nullptr) return kFailed;
  if (s->kind == kPolygonMesh || s->kind == kPolyfaceMesh) return zebv_MeshVertex(c, k, r);
  if (s->kind != kPolylinePlain) return kDrawn;
  // The widths the drawing gives the vertex go to a copy: the record itself stays as it was read.
  VertexBody q = r->body.Vertex;
  const PolylineBody& p = s->polyline.body.Polyline;
  if (p.PolylineFlags & 8) {
    q.StartWidth = q.EndWidth = 0;
  } else {
    if (!(r->OptionalBits & 0x0001)) q.StartWidth = p.StartWidth;
    if (!(r->OptionalBits & 0x0002)) q.EndWidth = p.EndWidth;
  }
  if (q.VertexFlags & 16) return kDrawn;
  polyOf(c, k).takeVertex(q);
  return kDrawn;
}

int16_t zebv_EndPolyline(DisplayContext* c, EntityCursor* k, const EntityRecord*) {
  PolylineState* s = zebv_PolylineStateOf(k);
  if (s == nullptr) return kFailed;
  if (s->kind == kPolygonMesh || s->kind == kPolyfaceMesh)
    zebv_ResetPolylineState(k);
  else if (s->kind == kPolylinePlain && s->count >= 2)
    polyOf(c, k).end();
  s->kind = kPolylineNone;
  // Only a bracket that its POLYLINE opened is closed: a SEQEND of attributes, or of a polyline that
  // was hidden or of the other space, leaves the counters of the brackets around it alone.
  if (s->bracketOpen) zebv_LayerBracketEnd(c, k, s->polyline.Layer);
  s->bracketOpen = 0;
  return kDrawn;
}

void zebv_FinishPolyline(DisplayContext* c, EntityCursor* k) {
  PolylineState* s = zebv_PolylineStateOf(k);
  if (s == nullptr || (s->kind == kPolylineNone && !s->bracketOpen)) return;
  zebv_EndPolyline(c, k, nullptr);
}
