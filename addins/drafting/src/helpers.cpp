// Entity-building and geometry helpers.
#include "helpers.h"

#include <cmath>
#include <cstring>

#include "hostapi/values.h"
#include "toolpack.h"

namespace {

// True when no value is NaN or infinite. The entity helpers call it before any Add call, so
// refused geometry leaves no half-built entity in the drawing.
bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The drawing's linetype of exactly this name, else "CONTINUOUS"; every entry is looked at.
LPDISPATCH LinetypeByName(LPCTSTR wanted) {
  // This default survives when no entry matches. The comparison is case-sensitive, so "dashed"
  // does not find "DASHED" and the entity gets CONTINUOUS.
  CString chosen = "CONTINUOUS";
  IDocument doc(g_hostApp.GetActiveDocument());
  ILinetypes linetypes(doc.GetLinetypes());
  LONG count = linetypes.GetCount();
  for (LONG i = 1; i <= count; ++i) {
    ILinetype linetype(linetypes.GetItem(hostapi::ItemIndex(SHORT(i))));
    if (std::strcmp(linetype.GetName(), wanted) == 0) chosen = wanted;
  }
  // The entry is fetched again by name, since the wrappers made in the loop are gone by now.
  return linetypes.GetItem(hostapi::NameValue(chosen));
}

// A template because the line, circle and arc wrappers each bring their own SetLinetype.
template <class Entity>
void SetLinetypeByName(Entity& entity, LPCTSTR name) {
  // A null or empty name leaves the linetype the new entity already has; it does not select
  // CONTINUOUS.
  if (!name || !*name) return;
  ILinetype linetype(LinetypeByName(name));
  entity.SetLinetype(linetype);
}

// Local ellipse coordinates to the drawing: rotated by (c, s) = (cos r, sin r), moved to the centre.
struct Placement {
  // The sine and cosine are stored so that the 48 mappings of one ellipse compute them once. With
  // a quarter turn, c = 0 and s = 1, the local point (1, 0) lands at (cx, cy + 1).
  double cx, cy, c, s;
  void Map(double u, double v, double* x, double* y) const {
    *x = cx + c * u - s * v;
    *y = cy + s * u + c * v;
  }
};

// The bulge of the arc from p through m to n; 0 when the three make no circle (a straight segment).
double Bulge(const double* p, const double* m, const double* n) {
  double ox, oy, r;
  if (CircleThrough3Points(p[0], p[1], m[0], m[1], n[0], n[1], &ox, &oy, &r) != 0) return 0.0;
  // The law of cosines gives the angle at the centre between p and n, and the bulge is the tangent
  // of a quarter of it. For a quarter circle of radius 1, np squared is 2, the quotient is 0, the
  // angle is pi/2 and the bulge about 0.414. The angle lies in 0 to pi, so the result is not
  // negative and m serves only to find the centre.
  double po = std::hypot(p[0] - ox, p[1] - oy), no = std::hypot(n[0] - ox, n[1] - oy);
  double np = std::hypot(n[0] - p[0], n[1] - p[1]);
  if (!(po > 0 && no > 0)) return 0.0;
  // Rounding can push the quotient just outside -1..1 for a nearly straight segment.
  double q = std::fmax(-1.0, std::fmin(1.0, (po * po + no * no - np * np) / (2 * po * no)));
  double bulge = std::tan(std::acos(q) / 4);
  return std::isfinite(bulge) ? bulge : 0.0;
}

}  // namespace

IText CreateTextEntity(IEntities entities, LPCTSTR text, double x, double y, SHORT horizontal, SHORT vertical) {
  if (!Finite({x, y})) return IText();
  IText entity(entities.AddText());
  entity.SetTextString(text);
  entity.SetHorizontalAlignment(horizontal);
  entity.SetVerticalAlignment(vertical);
  // The point is set through the vector the entity hands out; no setter on the entity follows.
  IVector(entity.GetAlignmentPoint()).SetXYZ(x, y, 0);
  return entity;
}

ILine CreateLineEntity(IEntities entities, double x1, double y1, double x2, double y2, LPCTSTR linetype) {
  if (!Finite({x1, y1, x2, y2})) return ILine();
  ILine line(entities.AddLine());
  IVector(line.GetStartPoint()).SetXYZ(x1, y1, 0);
  IVector(line.GetEndPoint()).SetXYZ(x2, y2, 0);
  SetLinetypeByName(line, linetype);
  return line;
}

IPointEntity CreatePointEntity(IEntities entities, double x, double y) {
  if (!Finite({x, y})) return IPointEntity();
  IPointEntity point(entities.AddPoint());
  IVector(point.GetLocation()).SetXY(x, y);
  return point;
}

ICircle CreateCircleEntity(IEntities entities, double cx, double cy, double radius, LPCTSTR linetype) {
  // Both angles of an arc are checked the same way below, but the radius alone has a range to
  // keep.
  if (!Finite({cx, cy, radius}) || !(radius > 0)) return ICircle();
  ICircle circle(entities.AddCircle());
  IVector(circle.GetCenter()).SetXY(cx, cy);
  circle.SetRadius(radius);
  SetLinetypeByName(circle, linetype);
  return circle;
}

IArc CreateArcEntity(IEntities entities, double cx, double cy, double radius, double start, double end,
                     LPCTSTR linetype) {
  if (!Finite({cx, cy, radius, start, end}) || !(radius > 0)) return IArc();
  IArc arc(entities.AddArc());
  IVector(arc.GetCenter()).SetXY(cx, cy);
  arc.SetRadius(radius);
  arc.SetStartAngle(start);
  arc.SetEndAngle(end);
  SetLinetypeByName(arc, linetype);
  return arc;
}

IVertex AddVertexToPolyline(IVertices vertices, int number, double x, double y, double bulge) {
  if (!Finite({x, y, bulge})) return IVertex();
  // The vertices already exist, because the polyline was made with its full count; this fills one
  // in rather than adding it.
  IVertex vertex(vertices.GetItem(number));
  if (bulge != 0) vertex.SetBulge(bulge);
  IVector(vertex.GetLocation()).SetXY(x, y);
  return vertex;
}

int CircleThrough3Points(double x1, double y1, double x2, double y2, double x3, double y3, double* cx, double* cy,
                         double* r) {
  if (!Finite({x1, y1, x2, y2, x3, y3})) return 1;
  // The thresholds are absolute, in drawing units and slope units.
  auto slope = [](double xa, double ya, double xb, double yb) {
    // A run shorter than 0.001 counts as vertical and gets one fixed large slope, which avoids a
    // division by almost zero and makes two vertical directions compare equal.
    return std::fabs(xb - xa) < 0.001 ? 99999.0 : (yb - ya) / (xb - xa);
  };
  if (std::fabs(slope(x1, y1, x3, y3) - slope(x1, y1, x2, y2)) < 0.01) return 1;
  // Twice the signed area of the triangle, so it approaches 0 as the points line up, and it is the
  // divisor below. For (0,0), (1,1), (2,0) it is -2, and the formulas give centre (1, 0) and
  // radius 1.
  double d = x3 * (y1 - y2) + x2 * (y3 - y1) + x1 * (y2 - y3);
  if (std::fabs(d) < 0.001) return 1;
  double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3, dd = 2 * d;
  double ox = ((y1 - y2) * s3 + (y3 - y1) * s2 + (y2 - y3) * s1) / dd;
  double oy = ((x3 - x2) * s1 + (x2 - x1) * s3 + (x1 - x3) * s2) / dd;
  double radius = std::hypot(x1 - ox, y1 - oy);
  // The outputs are written only after this last test, which keeps them untouched on every failing
  // path.
  if (!Finite({ox, oy, radius}) || !(radius > 0)) return 1;
  *cx = ox;
  *cy = oy;
  *r = radius;
  return 0;
}

int EllipsePointAtAngle(double a, double b, double t, double* x, double* y) {
  if (!Finite({a, b, t}) || a == 0 || b == 0) return 1;
  // The quarter points are compared exactly with these constants.
  if (t == 1.5707964) {
    *x = 0, *y = b;
  } else if (t == 3.1415928) {
    *x = -a, *y = 0;
  } else if (t == 4.7123892) {
    *x = 0, *y = -b;
  } else if (t == 6.2831856) {
    *x = a, *y = 0;
  } else {
    // The height comes from the sine and the width from the ellipse equation; fabs keeps a
    // rounding error from putting a negative number under the root. With a = 2, b = 1, t = pi/6
    // this gives v = 0.5 and u = 1.732.
    double v = b * std::sin(t);
    double u = a * std::sqrt(std::fabs(1 - v * v / (b * b)));
    // The root has lost the sign, so the left half is mirrored here. The test covers a single
    // turn, which is the range CreateEllipsePolyline uses.
    if (1.5707964 < t && t < 4.7123892) u = -u;
    *x = u, *y = v;
  }
  return 0;
}

IPolyline CreateEllipsePolyline(IEntities entities, const double* centre, double a, double b, double rotation) {
  if (!centre || !Finite({centre[0], centre[1], a, b, rotation}) || a == 0 || b == 0) return IPolyline();
  const Placement place{centre[0], centre[1], std::cos(rotation), std::sin(rotation)};
  // Vertex i lies at parameter (i - 1) pi/8; its segment bends through the point a sixteenth further.
  double vertex[17][2], bulge[17];
  // The walk starts at parameter 0, the point (a, 0), and each pass hands its end point to the
  // next as its start.
  double t = 0, pu = a, pv = 0;
  for (int i = 0; i < 16; ++i) {
    double mu, mv, nu, nv;
    EllipsePointAtAngle(a, b, t + 0.1963495, &mu, &mv);
    EllipsePointAtAngle(a, b, t + 0.3926991, &nu, &nv);
    double m[2], n[2];
    place.Map(pu, pv, &vertex[i][0], &vertex[i][1]);
    place.Map(mu, mv, &m[0], &m[1]);
    place.Map(nu, nv, &n[0], &n[1]);
    // The bulge is taken after placement, from the same coordinates the vertices will have.
    bulge[i] = Bulge(vertex[i], m, n);
    // Sixteen steps of 0.3926991 make 6.2831856, a full turn, so vertex 17 falls on vertex 1 up to
    // rounding. It repeats the last bulge.
    if (i == 15) vertex[16][0] = n[0], vertex[16][1] = n[1], bulge[16] = bulge[i];
    t += 0.3926991;
    pu = nu, pv = nv;
  }
  IPolyline polyline(entities.AddPolyline(17));
  IVertices vertices(polyline.GetVertices());
  for (int i = 0; i < 17; ++i) AddVertexToPolyline(vertices, i + 1, vertex[i][0], vertex[i][1], bulge[i]);
  polyline.SetClosed(TRUE);
  return polyline;
}
