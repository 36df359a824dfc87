// Runs shape definitions: the pen, scale, position-stack, arc and subshape commands of the shape
// byte code, glyph after glyph along a string, with the "%%" control codes and big-font pairs.
// Small text becomes one line; text wholly outside the view is not stroked.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "constants.h"
#include "cursor.h"
#include "display.h"
#include "engine_memory.h"
#include "fonts.h"
#include "settings.h"
#include "text.h"

namespace {

// Pushes past the fifth are ignored, as are pops from an empty stack. Each runShape call has a
// stack of its own, so a subshape cannot pop positions its caller pushed.
constexpr int kStackDepth = 5;
constexpr int kSubshapeDepth = 16;  // a font whose glyphs call each other in a ring stops here

// Direction table of vector bytes.
constexpr double kDirections[16][2] = {{1, 0},  {1, 0.5},   {1, 1},  {0.5, 1},  {0, 1},  {-0.5, 1},
                                       {-1, 1}, {-1, 0.5},  {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1},
                                       {0, -1}, {0.5, -1},  {1, -1}, {1, -0.5}};

// Working state of one text or shape, measured or drawn. init fills it and a moveTo to the
// insertion point must follow before anything is stroked; from then on nearly all movement goes
// through vector, which turns it into points by pointStep and lines by lineStep.
struct StrokeState {
  DisplayContext* c;
  EntityCursor* k;
  const StrokeFrame* frame;
  double origin[3];  // insertion point: the rotation's centre
  bool measuring;
  // 1 is down and 0 is up; runShape puts it down at the start of each glyph and subshape.
  int pen;
  // Current position in text coordinates, before the frame's rotation and normal are applied.
  double cur[3];
  // The same position as pointStep left it: a screen point when drawing, a plain copy of cur when
  // measuring. It must follow every change of cur, or the next line starts in the wrong place.
  double last[3];
  bool lastUsable;
  double widthFactor, height;
  double obliqueTan;
  bool oblique;
  bool thick;
  double thickness;
  bool underline, overline;
  // The scale in force, and the two bases setScale starts from again for each glyph: one for the
  // font, one for the big font.
  double scale[2], normalScale[2], bigScale[2];
  double maxX, minX, maxY, minY;
  bool empty;
  // When set, pen-up moves are treated like pen-down ones, so that measuring includes them in the
  // extents.
  bool penUpCounts;
  // Product of the scale commands met so far. setScale multiplies it into each new glyph's scale,
  // so a change that a glyph does not undo carries on into the glyphs after it.
  double factor;
  // Set by command 14 and cleared after the command that follows it.
  bool skip;
  int verticalFlag;  // 0: vertical-only commands are carried out, 1: skipped
};

// A text point through the entity's frame and the enclosing block references.
void place(const StrokeState& s, const double* p, double* out) {
  std::memcpy(out, p, 3 * sizeof(double));
  if (s.frame) {
    // The order matters: the rotation turns the text in its own plane about the insertion point,
    // so it has to come before the normal tilts that plane and before the block references move
    // it.
    if (s.frame->rotation != 0) {
      double d[2] = {out[0] - s.origin[0], out[1] - s.origin[1]};
      zebv_Rotate2D(d, s.frame->rotation);
      out[0] = s.origin[0] + d[0];
      out[1] = s.origin[1] + d[1];
    }
    if (s.frame->ownNormal) zebv_EntityToWorld(out, s.frame->normal);
  }
  zebv_NestingTransform(s.k, out);
}

// The first point replaces the starting extents instead of widening them, so the insertion point
// counts only if something is recorded there.
void measure(StrokeState& s, const double* p) {
  if (s.empty) {
    s.minX = s.maxX = p[0];
    s.minY = s.maxY = p[1];
    s.empty = false;
    return;
  }
  if (p[0] < s.minX) s.minX = p[0];
  if (p[0] > s.maxX) s.maxX = p[0];
  if (p[1] < s.minY) s.minY = p[1];
  if (p[1] > s.maxY) s.maxY = p[1];
}

// The point step: a text point handed on (drawing) or recorded (measuring); answers whether `out`
// holds a point the line step may use.
bool pointStep(StrokeState& s, const double* text, double* out, bool counts) {
  if (s.measuring) {
    // Only the recording depends on `counts`; the point is handed back either way, so the position
    // stays right after a pen-up move.
    if (counts) measure(s, text);
    std::memcpy(out, text, 3 * sizeof(double));
    return true;
  }
  place(s, text, out);
  // A point a degenerate font or size made unusable goes no further.
  if (!zebv_UsablePoint(out)) return false;
  zebv_PointToScreen(s.c, out);
  return true;
}

// While measuring there is nothing left to do, since pointStep has already recorded both ends. An
// unusable end drops this one line, and stroking goes on with the next.
void lineStep(StrokeState& s, double* from, bool fromUsable, double* to, bool toUsable) {
  if (s.measuring || !fromUsable || !toUsable) return;
  zebv_EmitScreenLine(s.c, from, to);
}

// Jumps without drawing. It renews last and lastUsable together with cur, so the next vector
// starts from the new place.
void moveTo(StrokeState& s, const double* p) {
  std::memcpy(s.cur, p, sizeof s.cur);
  s.lastUsable = pointStep(s, s.cur, s.last, s.penUpCounts);
}

// Moves by (dx, dy) in text units, already scaled, and draws the move if the pen is down. With a
// thickness it draws the four sides of an upright face: the edge at the start, the base line, the
// edge at the end and the raised line.
void vector(StrokeState& s, double dx, double dy) {
  const bool drawn = s.pen != 0 || s.penUpCounts;
  const bool thick = s.thick && drawn;
  double raisedStart[3] = {0, 0, 0};
  bool raisedStartUsable = false;
  // The raised start has to be taken before cur moves on, because the closing line at the end uses
  // it again.
  if (thick) {
    double p[3] = {s.cur[0], s.cur[1], s.cur[2] + s.thickness};
    raisedStartUsable = pointStep(s, p, raisedStart, drawn);
    lineStep(s, raisedStart, raisedStartUsable, s.last, s.lastUsable);
  }
  // Slants the stroke by shifting x in proportion to the rise. At an oblique angle of 15 degrees
  // the tangent is about 0.268, so a rise of 10 adds 2.68 to dx.
  if (s.oblique) dx += dy * s.obliqueTan;
  s.cur[0] += dx;
  s.cur[1] += dy;
  double out[3];
  const bool usable = pointStep(s, s.cur, out, drawn);
  if (drawn) lineStep(s, s.last, s.lastUsable, out, usable);
  // Done with the pen up as well, so that the next drawn vector begins where this move ended.
  std::memcpy(s.last, out, sizeof out);
  s.lastUsable = usable;
  if (thick) {
    double p[3] = {s.cur[0], s.cur[1], s.cur[2] + s.thickness}, raisedEnd[3];
    const bool endUsable = pointStep(s, p, raisedEnd, drawn);
    lineStep(s, raisedEnd, endUsable, s.last, s.lastUsable);
    lineStep(s, raisedEnd, endUsable, raisedStart, raisedStartUsable);
  }
}

// Underline (factor -0.2) or overline (1.2) from the glyph's start to the current point.
void overline(StrokeState& s, const double* start, double f) {
  // Both ends get the same shift, 0.15 of the height to the left, so the bars of neighbouring
  // glyphs meet end to end. With height 10, width factor 1 and no slant, an underline lies 2 below
  // the glyph's start and begins 1.5 to the left of it. cur itself does not move.
  const double wf = s.widthFactor, h = s.height;
  const double dx = s.oblique ? wf * h * (f * s.obliqueTan - 0.15) : wf * h * -0.15;
  const double dy = h * f;
  double a[3] = {start[0] + dx, start[1] + dy, start[2]}, b[3] = {s.cur[0] + dx, s.cur[1] + dy, s.cur[2]};
  double pa[3], pb[3];
  const bool ua = pointStep(s, a, pa, true), ub = pointStep(s, b, pb, true);
  lineStep(s, pa, ua, pb, ub);
  if (s.thick) {
    double ra[3] = {a[0], a[1], a[2] + s.thickness}, rb[3] = {b[0], b[1], b[2] + s.thickness}, qa[3], qb[3];
    const bool uqa = pointStep(s, ra, qa, true), uqb = pointStep(s, rb, qb, true);
    lineStep(s, qa, uqa, qb, uqb);
    lineStep(s, pa, ua, qa, uqa);
    lineStep(s, pb, ub, qb, uqb);
  }
}

// Chords of an arc: m chords of `step` from a start direction, the chord length given.
void chords(StrokeState& s, double direction, double step, double chord, int32_t m) {
  // The first chord leaves the start tangent by half a step, and every later one turns by a full
  // step.
  double v[2] = {chord, 0};
  zebv_Rotate2D(v, direction + step / 2);
  const double cs = std::cos(step), sn = std::sin(step);
  for (int32_t i = 0; i < m; ++i) {
    // The width factor is applied to a copy of x only. The vector itself stays on the true circle,
    // so turning it by the step remains correct while the drawn arc becomes an ellipse.
    vector(s, s.widthFactor * v[0], v[1]);
    const double x = v[0] * cs - v[1] * sn;
    v[1] = v[0] * sn + v[1] * cs;
    v[0] = x;
  }
}

// Draws an arc of the given radius in font units from the current point; `start` is the direction
// of travel there, not the angle of the start point. Both tests are written so that a NaN is
// refused too.
void arc(StrokeState& s, double radius, double start, double sweep, bool clockwise) {
  if (!(radius > 0) || !(sweep > 0)) return;
  int32_t m = zebv_CurveSegmentCount(s.c, s.k, radius * std::fabs(s.scale[1]), sweep / kPi);
  if (m < 1) m = 1;
  double step = sweep / m;
  // The chord of a step is 2 x r x sin(step / 2), written here as sin(step) / sin(half). A step of
  // 45 degrees gives half = 67.5 degrees and 0.7071 / 0.9239 = 0.7654 radii.
  double half = (kPi - step) / 2;
  // Keeps the divisor from reaching 0 when a single chord covers a half turn or more.
  if (half < 0.00001) half = 0.00001;
  const double chord = std::sin(step) / std::sin(half) * s.scale[1] * radius;
  // Flipped only after the chord length is worked out, so that the length does not change sign
  // with the direction.
  if (clockwise) step = -step;
  chords(s, start, step, chord, m);
}

// An arc's octant byte: clockwise when negative; its magnitude holds the start octant (high nibble)
// and the octant count (low nibble), as the format writes -043 for a clockwise arc from octant 4.
void octantSpec(int spec, int* n, int* k, bool* clockwise) {
  *clockwise = spec < 0;
  // The byte 0xBD reads as -67; its magnitude 67 is 0x43, which gives octant 4 and 3 octants
  // clockwise.
  const int magnitude = spec < 0 ? -spec : spec;
  *n = magnitude & 7;
  // A count of 0 stands for the full circle of 8 octants.
  if (*n == 0) *n = 8;
  *k = (magnitude >> 4) & 7;
}

void octantArc(StrokeState& s, int radius, int spec) {
  int n = 0, k = 0;
  bool clockwise = false;
  octantSpec(spec, &n, &k, &clockwise);
  // The direction of travel is square to the radius: a quarter turn ahead of the start angle when
  // counterclockwise, behind it when clockwise. From octant 2, the top, a counterclockwise arc
  // sets off at 180 degrees, to the left.
  const double start = k * kQuarterPi + (clockwise ? -kHalfPi : kHalfPi);
  arc(s, radius, start, n * kQuarterPi, clockwise);
}

void fractionalArc(StrokeState& s, int so, int eo, int radius, int spec) {
  // Both offsets are in 256ths of an octant. The end offset is turned into the part of the last
  // octant left undrawn, and 0 means the arc ends on the octant boundary. With 2 octants, so = 128
  // and eo = 64, the sweep is 90 - 22.5 - 33.75 = 33.75 degrees.
  const double eoPrime = eo == 0 ? 0 : 256 - eo;
  int n = 0, k = 0;
  bool clockwise = false;
  octantSpec(spec, &n, &k, &clockwise);
  const double startDeg = clockwise ? k * 45 - (so * 45.0 / 256 + 90) : k * 45 + so * 45.0 / 256 + 90;
  const double sweepDeg = n * 45 - so * 45.0 / 256 - eoPrime * 45 / 256;
  arc(s, radius, startDeg * kDegree, sweepDeg * kDegree, clockwise);
}

// A bulge arc over the chord (dx, dy): 8 chords that end exactly where the chord does.
void bulgeArc(StrokeState& s, int dx, int dy, int h) {
  const double v[2] = {s.scale[0] * dx, s.scale[1] * dy};
  // No bulge is a straight line, and the formulas below would divide by sin(0).
  if (h == 0) {
    vector(s, v[0], v[1]);
    return;
  }
  const double length = std::hypot(v[0], v[1]);
  // A chord scaled down to nothing has no direction to build the arc on.
  if (!(length > 0)) return;
  // A mirrored scale mirrors the arc too.
  const double sign = ((h > 0) != (s.scale[0] * s.scale[1] < 0)) ? 1.0 : -1.0;
  // The bulge is the tangent of a quarter of the angle, in 127ths: 127 gives 4 x 45 = 180 degrees,
  // a half circle. A chord of length 10 then has radius 5 and eight pieces of 10 x sin(11.25) =
  // 1.951 each.
  const double theta = 4 * std::atan(std::fabs(h) / 127.0);
  const double step = sign * theta / 8;
  const double radius = length / (2 * std::sin(theta / 2));
  const double chord = 2 * radius * std::sin(theta / 16);
  double u[2] = {v[0] / length * chord, v[1] / length * chord};
  zebv_Rotate2D(u, -sign * (theta / 2) + step / 2);  // the start tangent, half a step in
  double done[2] = {0, 0};
  for (int i = 0; i < 8; ++i) {
    // The last piece takes whatever is left of the chord, so rounding in the seven before it
    // cannot shift the rest of the glyph.
    if (i == 7) {
      vector(s, v[0] - done[0], v[1] - done[1]);
      break;
    }
    vector(s, u[0], u[1]);
    done[0] += u[0], done[1] += u[1];
    zebv_Rotate2D(u, step);
  }
}

// Walks a glyph's bytes in order without owning them. Since a read past the end gives 0, a
// definition that is cut short meets the end command or a closing 0,0 pair, and every reading loop
// stops.
struct Reader {
  const uint8_t* bytes;
  int32_t length;
  int32_t at;
  // Bytes past the definition's end read as its end.
  int next() { return at < length ? bytes[at++] : (at++, 0); }
  int nextSigned() { return static_cast<int8_t>(next()); }
};

// Declared ahead because it and bigFontSubshape call each other.
void runShape(StrokeState& s, const uint8_t* bytes, int32_t length, int depth);

void bigFontSubshape(StrokeState& s, Reader& r, int depth) {
  // All six operand bytes are read before any early return, so the reader stands on the next
  // command even when the subshape is skipped or not found.
  const int high = r.next(), low = r.next();
  const int x0 = r.nextSigned(), y0 = r.nextSigned(), width = r.nextSigned(), height = r.nextSigned();
  if (s.skip || s.k->bigFont == nullptr) return;
  int32_t length = 0;
  uint8_t* glyph = zebv_ReadBigFontGlyph(s.k->bigFont, high * 256 + low, &length);
  if (glyph == nullptr) return;
  double remembered[3];
  std::memcpy(remembered, s.cur, sizeof remembered);
  const double saved[2] = {s.scale[0], s.scale[1]};
  if (x0 != 0 || y0 != 0) vector(s, x0 * s.scale[0], y0 * s.scale[1]);
  // Width and height are given in 16ths of the current scale: a width of 8 halves x.
  s.scale[0] *= width / 16.0;
  s.scale[1] *= height / 16.0;
  runShape(s, glyph, length, depth + 1);
  zeb_Free(glyph);
  // Position and scale go back to what they were, so the subshape does not advance its caller. The
  // glyph buffer belongs to this method, which frees it once it has run.
  moveTo(s, remembered);
  s.scale[0] = saved[0], s.scale[1] = saved[1];
}

// Interprets one glyph, or a subshape when depth is above 0, command by command until a 0 byte.
// Position, scale and pen live in the shared state, so what a subshape called by number changes
// there stays in force for its caller.
void runShape(StrokeState& s, const uint8_t* bytes, int32_t length, int depth) {
  if (bytes == nullptr || depth > kSubshapeDepth) return;
  s.pen = 1;
  double glyphStart[3];
  std::memcpy(glyphStart, s.cur, sizeof glyphStart);
  double stack[kStackDepth][3];
  int stacked = 0;
  Reader r{bytes, length, 0};
  for (;;) {
    const int code = r.next();
    if (code == 0) break;
    // Taken before the command runs, because command 14 and subshapes change s.skip on the way. A
    // skipped command still reads its operands; otherwise they would be taken for commands.
    const bool skip = s.skip;
    switch (code) {
      case 1: if (!skip) s.pen = 1; break;
      case 2: if (!skip) s.pen = 0; break;
      case 3:
      case 4: {
        const int n = r.nextSigned();
        if (skip || n == 0) break;  // a factor of 0 would make every later point infinite
        // Command 3 divides and command 4 multiplies, so 3 with 2 followed by 4 with 2 brings the
        // scale and the kept factor back to where they began.
        const double f = code == 3 ? 1.0 / n : n;
        s.scale[0] *= f, s.scale[1] *= f, s.factor *= f;
        break;
      }
      case 5:
        if (!skip && stacked < kStackDepth) std::memcpy(stack[stacked++], s.cur, sizeof s.cur);
        break;
      case 6:
        if (!skip && stacked > 0) moveTo(s, stack[--stacked]);
        break;
      case 7: {
        const int sub = r.next();
        if (sub == 0) {
          bigFontSubshape(s, r, depth);
        } else if (const GlyphSlot* g = zebv_GetGlyph(s.k->glyphMap, sub)) {
          runShape(s, g->bytes, g->length, depth + 1);  // the skip flag reaches the subshape's first command
        }
        break;
      }
      case 8: {
        const int dx = r.nextSigned(), dy = r.nextSigned();
        if (!skip) vector(s, dx * s.scale[0], dy * s.scale[1]);
        break;
      }
      case 9:
        for (;;) {
          const int dx = r.nextSigned(), dy = r.nextSigned();
          // The pair 0,0 ends the list and is not a move.
          if (dx == 0 && dy == 0) break;
          if (!skip) vector(s, dx * s.scale[0], dy * s.scale[1]);
        }
        break;
      case 10: {
        const int radius = r.next(), spec = r.nextSigned();
        octantArc(s, radius, spec);
        break;
      }
      case 11: {
        const int so = r.next(), eo = r.next(), high = r.next(), low = r.next(), spec = r.nextSigned();
        fractionalArc(s, so, eo, high * 256 + low, spec);
        break;
      }
      case 12: {
        const int dx = r.nextSigned(), dy = r.nextSigned();
        if (dx == 0 && dy == 0) break;
        const int h = r.nextSigned();
        if (!skip) bulgeArc(s, dx, dy, h);
        break;
      }
      case 13:
        for (;;) {
          const int dx = r.nextSigned(), dy = r.nextSigned();
          // The closing 0,0 has no bulge byte after it, so the test must come before that read.
          if (dx == 0 && dy == 0) break;
          const int h = r.nextSigned();
          if (!skip) bulgeArc(s, dx, dy, h);
        }
        break;
      case 14:
        // Leaves by `continue` to get past the reset at the loop's end; the flag then lasts for
        // exactly the next command.
        s.skip = s.verticalFlag != 0;
        continue;
      default: {
        // High nibble is the length, low nibble the direction: 0x24 is 2 units in direction 4,
        // straight up.
        const int n = code >> 4, d = code & 15;
        if (!skip) vector(s, n * kDirections[d][0] * s.scale[0], n * kDirections[d][1] * s.scale[1]);
        break;
      }
    }
    s.skip = false;
  }
  // Bars belong to the whole glyph and need its final position, so they come last and at the
  // outermost level only; otherwise every subshape would add its own.
  if (depth == 0) {
    if (s.underline) overline(s, glyphStart, -0.2);
    if (s.overline) overline(s, glyphStart, 1.2);
  }
}

enum Kind { kMeasuring = 1, kText = 2, kBigFont = 4, kShape = 8 };

// Prepares the state for one string or shape. It also sets bigFontActive on the cursor, which
// drawCode and strokeString consult.
void init(StrokeState& s, DisplayContext* c, EntityCursor* k, int kind, const double* insert, double size,
          double widthFactor, double oblique, double thickness, const StrokeFrame* frame, bool penUpCounts) {
  s = StrokeState{};
  s.c = c;
  s.k = k;
  s.frame = frame;
  s.measuring = (kind & kMeasuring) != 0;
  std::memcpy(s.origin, insert, sizeof s.origin);
  if (kind & kShape) {
    s.normalScale[0] = size * widthFactor;
    s.normalScale[1] = size;
  } else {
    // A font's scale is the height divided by its units above the baseline: height 10 with 20
    // units gives 0.5 per unit. Without glyph 0, or with 0 units above, the height itself is the
    // scale.
    const int32_t above = zebv_GetGlyph(k->glyphMap, 0) ? zebv_GetFontAbove(k->glyphMap) : 0;
    const double unit = above != 0 ? size / above : size;
    s.normalScale[0] = widthFactor * unit;
    s.normalScale[1] = unit;
  }
  k->bigFontActive = (kind & kBigFont) != 0 && k->bigFont != nullptr;
  if (k->bigFontActive) {
    // A big font of height 0 counts as height 1, which avoids dividing by zero.
    const double h = k->bigFont->height != 0 ? k->bigFont->height : 1;
    s.bigScale[0] = widthFactor * size / h;
    s.bigScale[1] = size / h;
  }
  s.thick = thickness != 0;
  s.thickness = thickness;
  s.oblique = oblique != 0;
  // The stored angle is the negated oblique angle; the shift is minus its tangent.
  const double stored = -oblique;
  s.obliqueTan = s.oblique ? -(std::sin(stored) / std::cos(stored)) : 0;
  s.widthFactor = widthFactor;
  s.height = size;
  s.empty = true;
  s.minX = s.maxX = insert[0];
  s.minY = s.maxY = insert[1];
  s.penUpCounts = penUpCounts;
  s.factor = 1.0;
  s.scale[0] = s.normalScale[0];
  s.scale[1] = s.normalScale[1];
}

bool onlySpaces(const char* text) {
  for (const char* p = text; *p; ++p)
    if (*p != ' ') return false;
  return true;
}

// Stands in for text too small to read. Length is estimated from the byte count, 0.6 of the height
// for each byte, or 1.5 downwards when vertical: 10 bytes of height 2 give 12 units. Control codes
// and both bytes of a big-font pair are counted too.
void textAsLine(StrokeState& s, const char* text, int16_t vertical) {
  const std::size_t n = std::strlen(text);
  if (n == 0 || onlySpaces(text)) return;
  double a[3], b[3];
  std::memcpy(a, s.origin, sizeof a);
  std::memcpy(b, s.origin, sizeof b);
  if (vertical) b[1] += n * s.height * -1.5;
  else b[0] += n * s.height * s.widthFactor * 0.6;
  double pa[3], pb[3];
  place(s, a, pa);
  place(s, b, pb);
  if (zebv_UsablePoint(pa) && zebv_UsablePoint(pb)) zebv_EmitLine(s.c, pa, pb);
}

bool visible(StrokeState& s, const char* text, int16_t vertical) {
  const std::size_t n = std::strlen(text);
  if (n == 0 || onlySpaces(text)) return false;
  DisplayContext* c = s.c;
  // CalcExtents is off for the probe lines only. There is no return between here and the line that
  // restores it, and none should be added.
  const int32_t calc = c->CalcExtents;
  c->CalcExtents = 0;
  bool any = false;
  const double h = s.height;
  // Three probe lines cover the string: at the baseline, half height and full height, or the
  // centre and half a height to each side when vertical. One that meets the view is enough.
  // Horizontal probes allow a full height for each byte, so 5 bytes of height 2 reach 10 units.
  for (int i = 0; i < 3 && !any; ++i) {
    double a[3], b[3];
    std::memcpy(a, s.origin, sizeof a);
    if (vertical) a[0] += i == 0 ? 0 : i == 1 ? 0.5 * h : -0.5 * h;
    else a[1] += i == 0 ? 0 : i == 1 ? 0.5 * h : h;
    std::memcpy(b, a, sizeof b);
    if (vertical) b[1] += n * h * -1.5;
    else b[0] += n * s.widthFactor * h;
    double pa[3], pb[3];
    place(s, a, pa);
    place(s, b, pb);
    any = zebv_UsablePoint(pa) && zebv_UsablePoint(pb) && zebv_LineToScreen(c, pa, pb);
  }
  c->CalcExtents = calc;
  return any;
}

void setScale(StrokeState& s, const double* base) {
  s.scale[0] = base[0] * s.factor;
  s.scale[1] = base[1] * s.factor;
}

void runGlyph(StrokeState& s, const GlyphSlot* g) {
  if (g) runShape(s, g->bytes, g->length, 0);
}

// One code drawn from the font, the big font or as the question mark.
void drawCode(StrokeState& s, int code) {
  EntityCursor* k = s.k;
  setScale(s, s.normalScale);
  if (code == 32 && k->bigFontActive) s.scale[0] *= 0.4, s.scale[1] *= 0.4;
  // Looks in the font first, then in the big font, and falls back to the question mark. Code 0, as
  // from "%%000", is never looked up as a character and so ends at the question mark.
  const GlyphSlot* g = code != 0 ? zebv_GetGlyph(k->glyphMap, code) : nullptr;
  // Lead bytes are left out because they mean something only together with a second byte.
  if (g == nullptr && code != 0 && k->bigFontActive && !zebv_IsBigFontLead(k, code)) {
    int32_t length = 0;
    if (uint8_t* bytes = zebv_ReadBigFontGlyph(k->bigFont, code, &length)) {
      setScale(s, s.bigScale);
      runShape(s, bytes, length, 0);
      zeb_Free(bytes);
      return;
    }
  }
  if (g == nullptr) g = zebv_GetGlyph(k->glyphMap, '?');
  runGlyph(s, g);
}

// Plain range tests, since std::isdigit and std::isalpha must not be given the negative values a
// char above 127 may have.
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool isLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

void strokeString(StrokeState& s, const char* text) {
  EntityCursor* k = s.k;
  for (const char* p = text; *p;) {
    // Through uint8_t, so bytes above 127 become 128 to 255 and not negative codes.
    int code = static_cast<uint8_t>(*p++);
    if (code == '%' && *p == '%') {
      const char ch = p[1];
      if (ch == '\0') return;  // "%%" ends the string
      p += 2;
      switch (ch) {
        // Codes 256 to 258 lie beyond a byte, so no plain character can reach these glyphs.
        case 'd': case 'D': code = 256; break;
        case 'p': case 'P': code = 257; break;
        case 'c': case 'C': code = 258; break;
        // Only flips the flag; runShape reads it at the end of each glyph, so the bar covers the
        // glyphs up to the next toggle.
        case 'u': case 'U': s.underline = !s.underline; continue;
        case 'o': case 'O': s.overline = !s.overline; continue;
        case '%': code = '%'; break;
        default:
          if (isDigit(ch)) {
            // Takes up to three digits: "%%0655" is code 65 followed by an ordinary 5, and "%%300"
            // exceeds 255 and becomes a question mark.
            int digits = 1, value = ch - '0';
            while (digits < 3 && isDigit(*p)) value = value * 10 + (*p++ - '0'), ++digits;
            if (digits == 1) continue;  // one digit alone is consumed
            code = value > 255 ? '?' : value;
          } else if (isLetter(ch)) {
            code = '?';
          } else {
            code = static_cast<uint8_t>(ch);  // "%%" dropped
          }
      }
    } else if (k->bigFontActive && zebv_IsBigFontLead(k, code) && *p != '\0') {
      // Joins the pair into one code, high byte first: 0x81 and 0x40 give 33088.
      code = code * 256 + static_cast<uint8_t>(*p++);
      int32_t length = 0;
      if (uint8_t* bytes = zebv_ReadBigFontGlyph(k->bigFont, code, &length)) {
        setScale(s, s.bigScale);
        runShape(s, bytes, length, 0);
        zeb_Free(bytes);
      } else {
        setScale(s, s.normalScale);
        runGlyph(s, zebv_GetGlyph(k->glyphMap, '?'));
      }
      continue;
    }
    drawCode(s, code);
  }
}

// Draws or measures a string from its insertion point.
void drawTextString(StrokeState& s, const double* insert, const char* text, int16_t vertical) {
  if (text == nullptr) return;
  s.verticalFlag = vertical ? 0 : 1;
  double start[3];
  std::memcpy(start, insert, sizeof start);
  // Needed before the first glyph: init leaves cur at zero and last unusable.
  moveTo(s, start);
  strokeString(s, text);
  // The flag sits on the shared cursor, so it is cleared to keep this string's big font out of
  // later work.
  s.k->bigFontActive = false;
}

}  // namespace

// Ends in one of three ways: a single line when the text is too small, nothing when no probe line
// meets the view, or the full strokes. The size test comes first, so small text does not go
// through the probes.
void zebv_DrawText(DisplayContext* c, EntityCursor* k, const double* insert, double height, const char* text,
                   double widthFactor, int16_t vertical, double oblique, double thickness, const StrokeFrame* frame) {
  if (text == nullptr) return;
  StrokeState s;
  init(s, c, k, kText | (k->bigFont ? kBigFont : 0), insert, height, widthFactor, oblique, thickness, frame, false);
  // The magnitude is compared because upside-down text arrives with a negative height.
  const double onScreen = std::fabs(zebv_NestingScale(k, height));
  double threshold = zeb_Settings(k->settings)->TextLineSize;
  // With TransformOn the limit is in pixels and is turned into drawing units: 4 pixels at 0.5
  // units each make 2, so a text of height 1.5 becomes a line.
  if (c->TransformOn) threshold *= zebv_UnitsPerPixel(c);
  if (threshold > onScreen) {
    textAsLine(s, text, vertical);
    return;
  }
  if (!visible(s, text, vertical)) return;
  drawTextString(s, insert, text, vertical);
}

// Runs the same strokes as drawing, but with no frame: the extents are taken unrotated and the
// four resulting points are turned at the end. A null text is measured as an empty one.
void zebv_GetTextBox(DisplayContext* c, EntityCursor* k, const double* insert, double height, const char* text,
                     double widthFactor, int16_t vertical, double oblique, double thickness, double rotation,
                     TextBox* box) {
  StrokeState s;
  init(s, c, k, kMeasuring | kText | (k->bigFont ? kBigFont : 0), insert, height, widthFactor, oblique, thickness,
       nullptr, box->FullMetrics != 0);
  drawTextString(s, insert, text ? text : "", vertical);
  const double width = s.empty ? 0 : s.maxX - s.minX;
  const double measured = s.empty ? 0 : s.maxY - s.minY;
  const double lowest = s.empty ? insert[1] : s.minY;
  const int32_t above = zebv_GetFontAbove(k->glyphMap), below = zebv_GetFontBelow(k->glyphMap);
  const double h = height;
  double* points[4] = {box->TopLeft, box->BottomLeft, box->RightEnd, box->MiddleLeft};
  for (double* p : points) p[0] = p[1] = p[2] = 0;
  box->TopLeft[1] = h;
  // The depth below the baseline follows the font's proportions: 20 units above, 5 below and
  // height 10 give -2.5.
  box->BottomLeft[1] = above != 0 ? -(static_cast<double>(below) / above) * h : 0;
  // The measured width has no sign, while text with a negative width factor and a positive height
  // runs to the left of its insertion point.
  box->RightEnd[0] = widthFactor < 0 && h > 0 ? -width : width;
  // Middle of the measured extents relative to the insertion point: insertion at y 100, lowest
  // point 98 and extent 12 give -2 + 6 = 4.
  box->MiddleLeft[1] = lowest - insert[1] + measured / 2;
  if (oblique != 0) {
    // Slants the points that lie off the baseline; RightEnd has y = 0 and would not move.
    const double t = std::tan(oblique);
    for (double* p : {box->TopLeft, box->BottomLeft, box->MiddleLeft}) p[0] = p[1] * t;
  }
  for (double* p : points) zebv_Rotate2D(p, rotation);
}

void zebv_DrawShape(DisplayContext* c, EntityCursor* k, const double* insert, double size, int16_t number,
                    double xScale, double oblique, double thickness, const StrokeFrame* frame) {
  StrokeState s;
  init(s, c, k, kShape, insert, size, xScale, oblique, thickness, frame, false);
  double start[3];
  std::memcpy(start, insert, sizeof start);
  moveTo(s, start);
  // Shapes are run as horizontal text, so their vertical-only commands are skipped.
  s.verticalFlag = 1;
  // The shape file must stay selected during the whole run, because subshape commands look up
  // their glyphs through the same map. The built-in font is put back afterwards.
  zebv_UseShapeFile(k->glyphMap);
  if (number >= 0 && number <= 258) runGlyph(s, zebv_GetGlyph(k->glyphMap, number));
  zebv_UseBuiltinFont(k->glyphMap);
}
