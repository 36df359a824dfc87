// Entity-building and geometry helpers of the drafting tools.
//
// The entity helpers add one entity to the collection given, place it and, for a non-empty linetype
// name, give it the drawing's linetype of exactly that name (else "CONTINUOUS"). Geometry that is no
// finite number, and a circle or arc whose radius is not above 0, makes no entity: the helper answers an
// empty driver (m_lpDispatch null) and the caller draws nothing.
#pragma once

#include "hostapi/host_wrappers.h"

IText CreateTextEntity(IEntities entities, LPCTSTR text, double x, double y, SHORT horizontal, SHORT vertical);
ILine CreateLineEntity(IEntities entities, double x1, double y1, double x2, double y2, LPCTSTR linetype);
IPointEntity CreatePointEntity(IEntities entities, double x, double y);
ICircle CreateCircleEntity(IEntities entities, double cx, double cy, double radius, LPCTSTR linetype);
IArc CreateArcEntity(IEntities entities, double cx, double cy, double radius, double start, double end,
                     LPCTSTR linetype);
// Fills vertex `number` (1-based) of a polyline made with enough vertices; a bulge of 0 is not set.
IVertex AddVertexToPolyline(IVertices vertices, int number, double x, double y, double bulge);

// The circle through three points: 0 with centre and radius, 1 (outputs untouched) when the points count
// as collinear or coincide, or give no finite circle.
int CircleThrough3Points(double x1, double y1, double x2, double y2, double x3, double y3, double* cx, double* cy,
                         double* r);
// The point of parameter t of the ellipse with semi-axes a (along x) and b (along y) about the origin:
// 0 with the point, 1 (outputs untouched) for a zero or non-finite axis or parameter.
int EllipsePointAtAngle(double a, double b, double t, double* x, double* y);
// A closed 17-vertex polyline of arc segments approximating the ellipse about centre[0], centre[1],
// rotated by `rotation`. An empty driver, with no entity made, for a zero or non-finite axis, centre or
// rotation.
IPolyline CreateEllipsePolyline(IEntities entities, const double* centre, double a, double b, double rotation);
