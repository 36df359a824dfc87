// What the reading half hands to the import: entities in drawing units, each with its pen.
#pragma once

#include "hpgl/converter.h"

struct HpglText {
  HpglPoint insertion;  // drawing units: label offset plus the scaled pen position
  double direction;     // degrees
  double charWidth;     // drawing units, as the plot's scaling makes them
  double charHeight;
  int origin;           // label origin 1..19
  const char* text;
  int length;
};

class HpglOutput {
 public:
  virtual ~HpglOutput() = default;
  virtual void Line(int pen, HpglPoint from, HpglPoint to) = 0;
  virtual void Arc(int pen, HpglPoint centre, double radius, double startDegrees, double endDegrees) = 0;
  virtual void Circle(int pen, HpglPoint centre, double radius) = 0;
  virtual void Polyline(int pen, const HpglPoint* points, int count) = 0;
  virtual void Text(int pen, const HpglText& text) = 0;
};

// Hands one result of CHpglConverter::NextEntity to the output. A label also advances the pen past
// its text, as the plotter does.
void DeliverEntity(CHpglConverter& converter, HpglEntityKind kind, HpglOutput& out);

// Reads the whole plot into the output; answers kHpglEnd, or kHpglReadError when the file failed.
HpglEntityKind ConvertPlot(CHpglConverter& converter, HpglOutput& out);
