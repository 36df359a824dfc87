#include "hpgl/output.h"

#include <cmath>
#include <numbers>

void DeliverEntity(CHpglConverter& c, HpglEntityKind kind, HpglOutput& out) {
  const int pen = c.currentPen;
  const HpglPoint* run = c.RunPoints();
  const HpglArc& arc = c.arc;
  switch (kind) {
    case kHpglLine:
      out.Line(pen, run[0], run[1]);
      break;
    case kHpglArc:
      out.Arc(pen, {arc.cx, arc.cy}, arc.radius, arc.start, arc.end);
      break;
    case kHpglCircle:
      out.Circle(pen, {arc.cx, arc.cy}, arc.radius);
      break;
    case kHpglEllipse:
    case kHpglPolyline:
      out.Polyline(pen, run, c.RunCount());
      break;
    case kHpglWedge:
      out.Arc(pen, {arc.cx, arc.cy}, arc.radius, arc.start, arc.end);
      out.Polyline(pen, run, c.RunCount());
      break;
    case kHpglLabel: {
      // Sizes and the offset of CP are inches of plot; the plot's scaling makes them drawing units,
      // like the pen position.
      const double ux = c.unitsPerInch * c.xScale, uy = c.unitsPerInch * c.yScale;
      HpglText t{{c.labelOffsetX * ux + c.pen.x * c.xScale, c.labelOffsetY * uy + c.pen.y * c.yScale},
                 c.labelDirection, c.charWidth * ux, c.charHeight * uy, c.labelOrigin, c.label, c.labelLength};
      out.Text(pen, t);
      // The pen moves on by one and a half character widths per character, in plotter units.
      double d = c.labelDirection * std::numbers::pi / 180;
      double advance = c.charWidth * c.labelLength * 1.5;
      c.pen.x += (std::cos(d) * advance + c.labelOffsetX) * c.unitsPerInch;
      c.pen.y += (std::sin(d) * advance + c.labelOffsetY) * c.unitsPerInch;
      c.labelOffsetX = c.labelOffsetY = 0;
      break;
    }
    default:
      break;
  }
}

HpglEntityKind ConvertPlot(CHpglConverter& c, HpglOutput& out) {
  for (;;) {
    HpglEntityKind kind = c.NextEntity();
    if (kind == kHpglEnd || kind == kHpglReadError) return kind;
    DeliverEntity(c, kind, out);
  }
}
