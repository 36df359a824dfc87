// Display grips and their errors, and window output through the recorder of device-context calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "colors.h"
#include "display_fixture.h"
#include "errors.h"
#include "iterator.h"

using namespace dtest;

// Drives the display exports through grips and checks both the return value and the error left on
// a grip, since several failures share a return value with a normal answer. The window tests draw
// into a real window while device-context calls are recorded, then compare the recorded text. They
// depend on order: start the Windows display, set the window, discard the set-up calls, draw, read
// the recording, end the display. The remaining tests record through callbacks or map points
// through the view and insert levels.
TEST(Interface, GripsThatAreNotDisplaysAreRefused) {
  Drawing drawing({});
  ZEB_ClearError(nullptr);
  EXPECT_EQ(ZEBV_SetOutput(nullptr, RecordLine, nullptr, nullptr), 0);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrWrongKind);
  EXPECT_EQ(ZEBV_SetWindow(drawing.grip(), 0, 0, 10, 10), 0);
  EXPECT_EQ(ZEB_GetError(drawing.grip()), kErrWrongKind);
  // Each getter has its own failure value: -1 here, -2 for the block and -1.0 for the aspect
  // ratio.
  EXPECT_EQ(ZEBV_GetPortOrigin(drawing.grip()), -1);
  EXPECT_EQ(ZEBV_GetBlock(nullptr), -2);
  EXPECT_EQ(ZEBV_GetAspectRatio(nullptr), -1.0);
  // Drawing exports work on a drawing grip without a display.
  EXPECT_EQ(ZEBV_GetLayerStatus(drawing.grip(), 0), 1);
  EXPECT_EQ(ZEBV_GetDrawing(drawing.grip()), drawing.grip());
}

TEST(Interface, LayerAndBlockIndexesOutsideTheirTablesRaise16) {
  Drawing drawing({}, {{Block(), EndBlock()}});
  Display d(drawing);
  // Indexes count from 0, so the table's count is the first index past its end.
  const int32_t layers = zeb_TableCount(drawing.db(), kLayerTable);
  // A layer that does not exist is answered as shown, so the error is the sole sign of failure
  // here. A missing block is answered 0 instead.
  EXPECT_EQ(ZEBV_GetLayerStatus(d.grip(), layers), 1);
  EXPECT_EQ(ZEB_GetError(d.grip()), kErrNoSuchEntry);
  // Clearing the error makes the next check prove that the setter raised it, not the getter before
  // it.
  ZEB_ClearError(d.grip());
  EXPECT_EQ(ZEBV_SetLayerStatus(d.grip(), -1, 0), 0);
  EXPECT_EQ(ZEB_GetError(d.grip()), kErrNoSuchEntry);
  EXPECT_EQ(ZEBV_GetBlockStatus(d.grip(), 1), 0);
  EXPECT_EQ(ZEBV_SetBlockStatus(d.grip(), 1, 0), 0);
  EXPECT_EQ(ZEBV_GetBlockStatus(d.grip(), 0), 1);
}

TEST(Interface, ADisplayWithoutADrawingDrawsNothing) {
  Grip* d = ZEBV_OpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ZEBV_GetDrawing(d), nullptr);
  EXPECT_EQ(ZEB_GetError(d), kErrDisplayNoDrawing);
  EXPECT_EQ(ZEBV_DisplayDrawing(d), 0);
  EXPECT_EQ(ZEBV_DisplayEntities(d, 10), 0);
  // Window geometry belongs to the display, so setting it succeeds even with no drawing attached.
  EXPECT_EQ(ZEBV_SetWindow(d, 0, 0, 10, 10), 1);
  ZEBV_CloseDisplay(d);
  EXPECT_EQ(ZEB_GetGripType(d), -1);
}

TEST(Interface, DisplayEntityWantsAnEntityGrip) {
  Drawing drawing({});
  Display d(drawing);
  EXPECT_EQ(ZEBV_DisplayEntity(d.grip(), drawing.grip()), 0);
  // The error is read from the grip passed as the entity, not from the display's.
  EXPECT_EQ(ZEB_GetError(drawing.grip()), kErrWrongKind);
}

// ---- Window output ----

namespace {

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Gives each window test a fresh 100 x 100 window and records device-context calls between SetUp
// and TearDown. Tests that start a Windows display must also end it, because its pens outlive a
// single test's display while any user remains.
struct WindowOutput : ::testing::Test {
  HWND window = nullptr;
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "DrawingWindow";
    // The result is ignored: the class stays registered for the process, so from the second test
    // on this call fails and CreateWindowExA finds the existing class.
    RegisterClassA(&wc);
    // A popup without a frame has a client area equal to its full size, so pixels match the 100 x
    // 100 display window the tests set.
    window = CreateWindowExA(0, "DrawingWindow", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    w32_GdiRecorded(nullptr, 0);
    w32_GdiRecord(TRUE);
  }
  void TearDown() override {
    w32_GdiRecord(FALSE);
    DestroyWindow(window);
  }
  // Splits the recording into one string per call. Reading also uses the recording up: the
  // shared-tables test counts 255 pens and then 0. Tests therefore call this and drop the result
  // to discard set-up calls, and must keep the vector if they count several things.
  static std::vector<std::string> Calls() {
    static char text[1 << 16];
    w32_GdiRecorded(text, sizeof text);
    std::vector<std::string> calls;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    return calls;
  }
  static int Count(const std::vector<std::string>& calls, const std::string& prefix) {
    int n = 0;
    // rfind with position 0 matches at the start of the string alone, making this a prefix test.
    // "LineTo" thus also counts "LineTo failed".
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
  // Wraps the scripted record in a temporary entity grip, which is released before returning, and
  // passes on the result of the window export.
  int32_t Draw(Drawing& drawing, Grip* display, const Scripted& s) {
    Grip* e = zeb_NewEntityGrip(drawing.grip(), s.type, &s.record);
    int32_t result = TOV_DisplayEntity(display, e, window);
    ZEB_ReleaseGrip(e);
    return result;
  }
};

// Builds the recorded text expected when the pen for a colour index is selected, using either the
// 16-colour or the 256-colour conversion. RGB keeps red in the low byte, so the digits read blue,
// green, red: pure red gives "0000ff".
std::string PenOf(int index, bool sixteen) {
  int16_t r, g, b;
  if (sixteen) zeb_ColorToRgb16(index, 0, &r, &g, &b);
  else zeb_ColorToRgb(index, 0, &r, &g, &b);
  char text[64];
  std::snprintf(text, sizeof text, "SelectObject pen %06x", unsigned(RGB(r & 0xff, g & 0xff, b & 0xff)));
  return text;
}

}  // namespace

TEST_F(WindowOutput, LinesAreTruncatedAndGetTheirLastPixel) {
  Drawing drawing({});
  Display d(drawing);
  ASSERT_EQ(TOV_StartWindowsDisplay(d.grip(), 256, 0), 1);
  EXPECT_EQ(TOV_StartWindowsDisplay(d.grip(), 256, 0), 0);  // once only
  ZEBV_SetWindow(d.grip(), 0, 0, 100, 100);
  ZEBV_SetNoTransform(d.grip());
  // Discards the calls made while starting the display, so that GetDC comes first in the next
  // recording.
  Calls();
  // y is flipped for the top-left origin: 100 - 5.2 and 100 - 5.9.
  ASSERT_EQ(Draw(drawing, d.grip(), Line(10.9, 5.2, 20.7, 5.9)), 1);
  std::vector<std::string> calls = Calls();
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(calls.front(), "GetDC");
  EXPECT_EQ(calls.back(), "ReleaseDC");
  auto from = std::find(calls.begin(), calls.end(), "MoveToEx 10 94");
  ASSERT_LE(from + 4, calls.end());
  std::vector<std::string> lines(from, from + 4);
  // 10.9 and 20.7 truncate to 10 and 20, and 94.8 and 94.1 both to 94. LineTo leaves out its end
  // point, so a second LineTo to 21 paints pixel 20, and the final MoveToEx puts the pen position
  // back on the true end.
  EXPECT_EQ(lines, (std::vector<std::string>{"MoveToEx 10 94", "LineTo 20 94", "LineTo 21 94", "MoveToEx 20 94"}));
  // Points no device can take are left out, not converted.
  Draw(drawing, d.grip(), Line(NAN, 0, 1, 1));
  // 1e300 is finite but outside the range of int, so a check for NaN alone would not catch it;
  // converting either value is undefined in C++.
  Draw(drawing, d.grip(), Line(1e300, 0, 1, 1));
  EXPECT_EQ(Count(Calls(), "LineTo"), 0);
  EXPECT_EQ(TOV_EndWindowsDisplay(d.grip()), 1);
  EXPECT_EQ(TOV_EndWindowsDisplay(d.grip()), 0);
  EXPECT_EQ(TOV_DisplayEntity(d.grip(), nullptr, window), 0);
}

// An arrowhead (a solid whose fourth corner is its first) is a filled triangle on the window.
TEST_F(WindowOutput, ArrowheadSolidsAreFilledTriangles) {
  Drawing drawing({});
  Display d(drawing);
  ASSERT_EQ(TOV_StartWindowsDisplay(d.grip(), 256, 1), 1);  // light: colour 7 is black on white
  ZEBV_SetWindow(d.grip(), 0, 0, 100, 100);
  ZEBV_SetNoTransform(d.grip());
  ASSERT_EQ(Draw(drawing, d.grip(), Solid({10, 50, 0}, {60, 60, 0}, {60, 40, 0}, {10, 50, 0})), 1);
  // The corners are sent in the order first, second, third. The fourth, equal to the first, is
  // replaced by a repeat of the third, which keeps the four-point polygon a triangle.
  EXPECT_EQ(Count(Calls(), "Polygon 10,50 60,40 60,60 60,60"), 1);  // y flipped: 100 - y
  HDC dc = GetDC(window);
  const COLORREF background = RGB(255, 255, 255);
  struct Pixel {
    int x, y;
    bool drawn;
  };
  // The triangle widens from its tip at x = 10 to 10 pixels either side of y = 50 at x = 60. At x
  // = 58 the half-height is 9.6, so y = 42 is inside; at x = 20 it is 2, so y = 56 is outside. x =
  // 60 lies on the edge and counts as drawn.
  for (Pixel p : {Pixel{40, 50, true}, Pixel{60, 50, true}, Pixel{58, 42, true}, Pixel{20, 56, false},
                  Pixel{62, 50, false}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y) != background, p.drawn) << p.x << "," << p.y;
  ReleaseDC(window, dc);
  TOV_EndWindowsDisplay(d.grip());
}

TEST_F(WindowOutput, SixteenColoursMapTheWheelOntoBands) {
  Drawing drawing({});
  Display d(drawing);
  ASSERT_EQ(TOV_StartWindowsDisplay(d.grip(), 16, 0), 1);
  EXPECT_EQ(Count(Calls(), "CreatePen"), 15);
  struct Case {
    uint16_t color;
    int pen;
  };
  // Index 3 keeps its own pen, 45 and 252 are reduced to pens 2 and 8, and 300, above the 255
  // colours, falls back to 7.
  for (Case c : {Case{45, 2}, Case{252, 8}, Case{3, 3}, Case{300, 7}}) {
    Draw(drawing, d.grip(), Line(0, 0, 1, 1, 0, c.color));
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(Count(calls, PenOf(c.pen, true)), 1) << c.color;
  }
  TOV_EndWindowsDisplay(d.grip());
}

// The first display to start decides the size of the shared tables. They survive until every
// display using them has ended, and the next start builds them afresh for its own colour count.
TEST_F(WindowOutput, TablesAreSharedAndGoWithTheLastDisplay) {
  Drawing drawing({});
  Display first(drawing), second(drawing);
  ASSERT_EQ(TOV_StartWindowsDisplay(first.grip(), 256, 0), 1);
  EXPECT_EQ(Count(Calls(), "CreatePen"), 255);
  // Asking for 16 colours has no effect on the tables while the first display holds the 256-colour
  // ones.
  ASSERT_EQ(TOV_StartWindowsDisplay(second.grip(), 16, 1), 1);
  EXPECT_EQ(Count(Calls(), "CreatePen"), 0);
  Draw(drawing, second.grip(), Line(0, 0, 1, 1, 0, 45));
  EXPECT_EQ(Count(Calls(), PenOf(45, false)), 1);  // the 256-colour tables of the first
  TOV_EndWindowsDisplay(second.grip());
  TOV_EndWindowsDisplay(first.grip());
  // A display may start again once it has ended; a second start is refused just while the first is
  // in force.
  ASSERT_EQ(TOV_StartWindowsDisplay(second.grip(), 16, 0), 1);
  EXPECT_EQ(Count(Calls(), "CreatePen"), 15);  // made again
  TOV_EndWindowsDisplay(second.grip());
}

TEST_F(WindowOutput, EveryBatchTakesAndReleasesItsOwnDeviceContext) {
  std::vector<Scripted> entities;
  for (int i = 0; i < 5; ++i) entities.push_back(Line(i, 0, i, 5));
  Drawing drawing(entities);
  Display d(drawing);
  ASSERT_EQ(TOV_StartWindowsDisplay(d.grip(), 256, 0), 1);
  ZEBV_SetWindow(d.grip(), 0, 0, 100, 100);
  ZEBV_SetExtents(d.grip());
  Calls();
  int batches = 0;
  while (TOV_DisplayStuff(d.grip(), window, 2) == 1) ++batches;
  EXPECT_EQ(batches, 2);
  std::vector<std::string> calls = Calls();
  EXPECT_EQ(Count(calls, "GetDC"), 3);
  EXPECT_EQ(Count(calls, "ReleaseDC"), 3);
  // Two LineTo calls per line, the second for the last pixel.
  EXPECT_EQ(Count(calls, "LineTo") , 10);
  // Failed calls also match the shorter prefixes counted above, so they are ruled out separately.
  EXPECT_EQ(Count(calls, "ReleaseDC failed") + Count(calls, "LineTo failed"), 0);
  TOV_EndWindowsDisplay(d.grip());
  EXPECT_EQ(TOV_DisplayStuff(d.grip(), window, 2), 0);
}

// ---- Saved views, quick output, table changes between calls ----

namespace {
// Nothing empties this list, so another test that uses QuickLine has to clear it first.
std::vector<std::string> g_quick;
void QuickLine(DisplayContext*, double* a, double* b) {
  g_quick.push_back(Num(a[0]) + "," + Num(a[1]) + " " + Num(b[0]) + "," + Num(b[1]));
}
}  // namespace

TEST(Interface, QuickOutputGetsScreenPointsUnflipped) {
  Drawing drawing({});
  Display d(drawing);
  ZEBV_SetWindow(d.grip(), 0, 0, 100, 100);
  ZEBV_SetPortOrigin(d.grip(), 1);
  ASSERT_EQ(zebv_SetQuickOutput(d.grip(), QuickLine, nullptr, nullptr), 1);
  const double s = d.context()->View->YScale;
  // Dividing by the vertical scale makes the ends land on pixels 10 and 20. Flipped in the
  // 100-pixel window they would arrive as 90 and 80. With x at 0 the horizontal scale does not
  // matter.
  Scripted line = Line(0, 10 / s, 0, 20 / s);
  Grip* e = zeb_NewEntityGrip(drawing.grip(), line.type, &line.record);
  ZEBV_DisplayEntity(d.grip(), e);
  ZEB_ReleaseGrip(e);
  EXPECT_EQ(g_quick, (std::vector<std::string>{"0,10 0,20"}));
  EXPECT_TRUE(Output().empty());  // the wrapped functions are replaced
}

TEST(Interface, TheSavedViewComesFromTheHeader) {
  struct Case {
    double size;
    double centre[2];
    uint16_t flags;        // of the view transformation
    double screen[2];      // where the drawing point (3, 4) lands in a 100 x 100 window
  };
  const Case cases[] = {
      {1.0, {3, 4}, 0 | kTranslation, {50, 50}},           // scale 1 leaves the scale flags clear
      {10.0, {3, 4}, kScaleX | kScaleY | kScaleZ | kTranslation, {50, 50}},
      {0.0, {3, 4}, kScaleX | kScaleY | kScaleZ, {30, 40}},  // no size: fitted to the (empty) extents
  };
  for (const Case& c : cases) {
    Drawing drawing({});
    double centre[3] = {c.centre[0], c.centre[1], 0};
    // The first argument of the access functions gives the direction: 2 stores the value, 1
    // fetches it.
    zeb_AccessHeaderPoint3(2, drawing.db(), hv::Viewctr, centre);
    drawing.SetHeaderReal(hv::Viewsize, c.size);
    drawing.SetHeaderReal(hv::Aspect, 1.0);
    drawing.db()->format = kDwgFormat;  // a DXF drawing without viewports keeps its view
    // The view is taken from the header while the display is opened, so the header values and the
    // format must be set before this line.
    Display d(drawing);
    drawing.db()->format = kAsciiDxfFormat;
    EXPECT_EQ(d.context()->View->Transform->Flags, c.flags) << c.size;
    ZEBV_SetWindow(d.grip(), 0, 0, 100, 100);
    double out[3], in[3] = {3, 4, 0};
    ZEBV_DrawingToScreen(d.grip(), out, in);
    EXPECT_NEAR(out[0], c.screen[0], 1e-6) << c.size;
    EXPECT_NEAR(out[1], c.screen[1], 1e-6) << c.size;
    // Matters most for size 0, which must not end up as a divisor.
    EXPECT_TRUE(std::isfinite(d.context()->UnitsPerPixel));
  }
}

TEST(Interface, TablesChangedBetweenCallsAreReadAgain) {
  Drawing drawing({});
  int16_t layer = drawing.AddLayer("CHANGING", 1);
  Display d(drawing);
  // Draws one line on the layer and returns the first callback's text. Clearing the output first
  // keeps the previous call's colour out, and an empty result fails the comparison instead of
  // indexing an empty vector.
  auto colour = [&] {
    Output().clear();
    Scripted line = Line(0, 0, 1, 0, layer);
    Grip* e = zeb_NewEntityGrip(drawing.grip(), line.type, &line.record);
    ZEBV_DisplayEntity(d.grip(), e);
    ZEB_ReleaseGrip(e);
    return Output().empty() ? std::string() : Output()[0];
  };
  EXPECT_EQ(colour(), "color 1");
  int32_t blue = 5;
  zeb_AccessTableShort(2, drawing.db(), tf::LayerColor, layer, &blue);
  EXPECT_EQ(colour(), "color 5");
}

TEST(Interface, InsertLevelsAreReadReplacedAndUndone) {
  Drawing drawing({}, {{Block(), EndBlock()}});
  Display d(drawing);
  Scripted insert = Insert(0, 10, 20);
  insert.record.body.Insert.ScaleX = -2;
  insert.record.body.Insert.ScaleY = 3;
  insert.record.body.Insert.Rotation = 0.5;
  Grip* e = zeb_NewEntityGrip(drawing.grip(), insert.type, &insert.record);
  // Displaying the insert opens a level that stays open after the entity grip is released, until
  // ZEBV_EndInsert.
  ASSERT_EQ(ZEBV_DisplayEntity(d.grip(), e), 1);
  ZEB_ReleaseGrip(e);
  const double c = std::cos(0.5), s = std::sin(0.5);
  double in[3] = {1, 2, 0}, out[3], back[3];
  ASSERT_EQ(ZEBV_InsertTrans(d.grip(), out, in), 1);
  // The point is scaled, rotated, then moved: (1, 2) becomes (-2, 6), turns by 0.5 radians and
  // shifts by (10, 20).
  EXPECT_NEAR(out[0], c * -2 - s * 6 + 10, 1e-9);
  EXPECT_NEAR(out[1], s * -2 + c * 6 + 20, 1e-9);
  ASSERT_EQ(ZEBV_InsertUnTrans(d.grip(), back, out), 1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], in[i], 1e-9);
  double translation[3], scales[3], rotation[9];
  ASSERT_EQ(ZEBV_GetInsertTrans(d.grip(), 0, translation, scales, rotation), 1);
  EXPECT_EQ(scales[0], -2);
  EXPECT_EQ(scales[1], 3);
  EXPECT_EQ(scales[2], 1);
  // One insert is open, so level 1 does not exist. The outputs are overwritten even on failure,
  // and a null pointer skips the rotation.
  EXPECT_EQ(ZEBV_GetInsertTrans(d.grip(), 1, translation, scales, nullptr), 0);
  EXPECT_EQ(translation[0], 0);  // outputs reset to identity
  EXPECT_EQ(scales[0], 1);
  const double moved[3] = {0, 0, 0};
  // Null scales and rotation leave those parts of the level as they were, which is why the next
  // result differs from the first by the 10 alone.
  ASSERT_EQ(ZEBV_SetInsertTrans(d.grip(), 0, moved, nullptr, nullptr), 1);
  ZEBV_InsertTrans(d.grip(), out, in);
  EXPECT_NEAR(out[0], c * -2 - s * 6, 1e-9);  // the level no longer moves the point
  ASSERT_EQ(ZEBV_EndInsert(d.grip()), 1);
  ZEBV_InsertTrans(d.grip(), out, in);
  // With no level open the transformation passes points through unchanged.
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(ZEBV_SetInsertTrans(d.grip(), 0, moved, nullptr, nullptr), 0);
}

TEST(Interface, AttachingADrawingEndsTheLevelsOfTheOldOne) {
  Drawing drawing({}, {{Block(), EndBlock()}});
  Display d(drawing);
  Scripted insert = Insert(0, 10, 20);
  Grip* e = zeb_NewEntityGrip(drawing.grip(), insert.type, &insert.record);
  ASSERT_EQ(ZEBV_DisplayEntity(d.grip(), e), 1);
  ZEB_ReleaseGrip(e);
  EXPECT_EQ(ZEBV_GetCurrentLayerStatus(d.grip()), 1);
  // Attaching the same drawing again still closes the open insert and drops the child cursor.
  ASSERT_EQ(ZEBV_SetDrawing(d.grip(), drawing.grip()), 1);
  EXPECT_EQ(d.object()->Cursor->child, nullptr);
  double out[3], in[3] = {1, 2, 3};
  ZEBV_InsertTrans(d.grip(), out, in);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(ZEBV_SetDrawing(d.grip(), nullptr), 1);  // an empty drawing of the display's own
  EXPECT_EQ(ZEBV_GetDrawing(d.grip()), nullptr);
}

TEST(Interface, ANamedViewWithoutAWidthGetsOneFromTheWindow) {
  Drawing drawing({});
  ASSERT_EQ(zeb_AppendTableRecords(drawing.db(), kViewTable, 1), 0);
  double height = 10, width = 0, centre[2] = {5, 5};
  zeb_AccessTableReal(2, drawing.db(), tf::ViewHeight, 0, &height);
  zeb_AccessTableReal(2, drawing.db(), tf::ViewWidth, 0, &width);
  zeb_AccessTablePoint2(2, drawing.db(), tf::ViewCentre, 0, centre);
  Display d(drawing);
  ZEBV_SetWindow(d.grip(), 0, 0, 100, 100);
  // The table holds one view, so 1 and -1 fall just outside it on either side.
  EXPECT_EQ(ZEBV_SetView(d.grip(), 1), 0);
  EXPECT_EQ(ZEBV_SetView(d.grip(), -1), 0);
  ASSERT_EQ(ZEBV_SetView(d.grip(), 0), 1);
  // Fetches the width from the table, showing that ZEBV_SetView stored the computed value there:
  // 100 / 100 x 1 x 10 x 1.8 = 18.
  zeb_AccessTableReal(1, drawing.db(), tf::ViewWidth, 0, &width);
  EXPECT_DOUBLE_EQ(width, 18);  // window height / width x aspect ratio x height x 1.8
  ZEBV_SetPortOrigin(d.grip(), 0);
  double out[3], in[3] = {5, 5, 0};
  ZEBV_DrawingToScreen(d.grip(), out, in);
  EXPECT_NEAR(out[0], 50, 1e-9);  // the centre across, the view rectangle from the bottom
  // 18 units across 100 pixels set the scale for both axes. The view's bottom is 5 - 10 / 2 = 0,
  // so y = 5 lands at 5 x 100 / 18, about 27.8, and not in the middle of the window.
  EXPECT_NEAR(out[1], 500 / 18.0, 1e-9);
}
