// View operations on a 100 x 100 window showing the square (0, 0)-(100, 100): where drawing points
// land on the screen after each operation, and the conversions back.
#include <gtest/gtest.h>

#include <cmath>

#include "display_fixture.h"
#include "errors.h"

using namespace dtest;

namespace {

constexpr double kHalfPi = 1.57079632679;

class ViewOps : public ::testing::Test {
 protected:
  // Window and view have the same size and place, so one drawing unit is one pixel and each test
  // starts with equal screen and drawing coordinates.
  void SetUp() override {
    ASSERT_EQ(ZEBV_SetWindow(g(), 0, 0, 100, 100), 1);
    ASSERT_EQ(ZEBV_SetViewSettings(g(), 50, 50, 100, 100, nullptr, nullptr, 0), 1);
  }
  Grip* g() { return d_.grip(); }
  // Where a drawing point lands on the screen, as text.
  std::string Screen(double x, double y) {
    double in[3] = {x, y, 0}, out[3];
    ZEBV_DrawingToScreen(g(), out, in);
    return Num(out[0]) + "," + Num(out[1]);
  }
  std::string Drawn(double x, double y) {
    // The point is a local copy because ZEBV_ScreenToDrawing may change the y of the point it is
    // given.
    double screen[3] = {x, y, 0}, out[3];
    ZEBV_ScreenToDrawing(g(), out, screen);
    return Num(out[0]) + "," + Num(out[1]);
  }
  // Declared before the display, which is built on it, and so destroyed after it.
  Drawing drawing_{{}};
  Display d_{drawing_};
};

TEST_F(ViewOps, AViewByCentreAndSizeFillsTheWindow) {
  EXPECT_EQ(Screen(0, 0), "0,0");
  EXPECT_EQ(Screen(100, 100), "100,100");
  EXPECT_EQ(Screen(50, 25), "50,25");
  // A view of another shape is fitted whole: the wider side fills the window.
  ZEBV_SetViewSettings(g(), 100, 50, 200, 100, nullptr, nullptr, 0);
  EXPECT_EQ(Screen(0, 0), "0,0");
  // The scale is 100 / 200 = 0.5, so the height of 100 takes up only 50 pixels, starting at the
  // lower edge.
  EXPECT_EQ(Screen(200, 100), "100,50");
}

TEST(ViewFit, AViewOfTheWindowsShapeFillsTheWindow) {
  Drawing drawing({});
  Display d(drawing);
  // In each case both sides give the same scale, for example 800 / 4 = 600 / 3 = 200, so the far
  // corner of the view must land on the far corner of the window.
  struct Case {
    int32_t w, h;
    double vw, vh;
  } cases[] = {{800, 600, 4, 3}, {600, 800, 3, 4}, {640, 480, 8, 6}};
  for (const Case& c : cases) {
    ZEBV_SetWindow(d.grip(), 0, 0, c.w, c.h);
    ZEBV_SetViewSettings(d.grip(), c.vw / 2, c.vh / 2, c.vw, c.vh, nullptr, nullptr, 0);
    double corner[3] = {c.vw, c.vh, 0}, out[3];
    ZEBV_DrawingToScreen(d.grip(), out, corner);
    EXPECT_NEAR(out[0], c.w, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(out[1], c.h, 1e-9) << c.w << "x" << c.h;
  }
}

TEST_F(ViewOps, ZoomFactorTwoHalvesTheViewAboutTheWindowsCentre) {
  ASSERT_EQ(ZEBV_SetZoomFactor(g(), 2.0), 1);
  // Twice the size leaves 50 of the 100 units visible, from 25 to 75 around the centre at 50.
  EXPECT_EQ(Screen(25, 25), "0,0");
  EXPECT_EQ(Screen(50, 50), "50,50");
  EXPECT_EQ(Screen(75, 75), "100,100");
  // A factor of 1 moves nothing.
  ZEBV_SetZoomFactor(g(), 1.0);
  // The factor applies to the current view and not to the first one: after 2, a factor of 1 keeps
  // the doubled view.
  EXPECT_EQ(Screen(25, 25), "0,0");
}

TEST_F(ViewOps, ZoomWindowFitsTheRectangleAndANarrowOneCountsOnePixelWide) {
  ASSERT_EQ(ZEBV_SetZoomWindow(g(), 50, 50, 0, 0), 1);  // corners in any order
  EXPECT_EQ(Screen(0, 0), "0,0");
  EXPECT_EQ(Screen(50, 50), "100,100");
  ZEBV_SetViewSettings(g(), 50, 50, 100, 100, nullptr, nullptr, 0);
  // The rectangle has no width, so its height of 40 sets the scale: 100 / 40 = 2.5. Its lower end
  // lands at 0 and its upper end at 100.
  ZEBV_SetZoomWindow(g(), 10, 20, 10, 60);
  EXPECT_EQ(Screen(10, 20), "0,0");
  EXPECT_EQ(Screen(10, 60), "0,100");
}

TEST_F(ViewOps, ZoomWindowTakesScreenYAsTheOutputIsFlipped) {
  ZEBV_SetPortOrigin(g(), 1);
  ZEBV_SetZoomWindow(g(), 0, 100, 50, 50);  // the lower left quarter, counted from the top
  // The origin goes back to the bottom so that Screen reports y upwards again. Counted from the
  // top, 100 and 50 were 0 and 50 from the bottom.
  ZEBV_SetPortOrigin(g(), 0);
  EXPECT_EQ(Screen(0, 0), "0,0");
  EXPECT_EQ(Screen(50, 50), "100,100");
}

TEST_F(ViewOps, PanMovesWhatIsUnderTheFirstPointToTheSecond) {
  ASSERT_EQ(ZEBV_SetPanWindow(g(), 20, 30, 30, 50), 1);
  EXPECT_EQ(Screen(20, 30), "30,50");
  EXPECT_EQ(Screen(0, 0), "10,20");
}

TEST_F(ViewOps, PreAndPostOperationsComposeWithTheView) {
  const double shift[3] = {10, 0, 0};
  ZEBV_SetPreTranslate(g(), shift);  // in drawing units, before the view
  EXPECT_EQ(Screen(0, 0), "10,0");
  // Setting the view again drops the operation just tested. Without it the shifts, turns and
  // scales would pile up from one check to the next.
  ZEBV_SetViewSettings(g(), 50, 50, 100, 100, nullptr, nullptr, 0);
  const double screenShift[3] = {0.1, 0, 0};
  ZEBV_SetPostTranslate(g(), screenShift);  // in view units, after it
  // One view unit is the whole window here, so 0.1 moves the point by 10 of 100 pixels.
  EXPECT_EQ(Screen(0, 0), "10,0");
  ZEBV_SetViewSettings(g(), 50, 50, 100, 100, nullptr, nullptr, 0);
  ZEBV_SetPreRotate(g(), 0, 0, kHalfPi);
  EXPECT_EQ(Screen(0, 50), "-50,0");
  ZEBV_SetViewSettings(g(), 50, 50, 100, 100, nullptr, nullptr, 0);
  ZEBV_SetPostRotate(g(), 0, 0, kHalfPi);
  EXPECT_EQ(Screen(50, 0), "0,50");
  ZEBV_SetViewSettings(g(), 50, 50, 100, 100, nullptr, nullptr, 0);
  const double none[3] = {0, 0, 0}, twice[3] = {2, 2, 0};
  ZEBV_SetPostScale(g(), none);  // zero factors read as 1
  EXPECT_EQ(Screen(50, 50), "50,50");
  // The view is not set again after the zero factors. The exact doubling shows that they left the
  // scale at 1.
  ZEBV_SetPostScale(g(), twice);
  EXPECT_EQ(Screen(50, 50), "100,100");
  ZEBV_SetViewSettings(g(), 50, 50, 100, 100, nullptr, nullptr, 0);
  ZEBV_SetPreScale(g(), twice);
  EXPECT_EQ(Screen(25, 25), "50,50");
}

TEST_F(ViewOps, TheTransformationIsReadAndReplaced) {
  Drawing other({});
  Display fresh(other);
  double t[3], s[3], r[9];
  ASSERT_EQ(ZEBV_GetTrans(fresh.grip(), t, s, r), 1);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(s[0], 1);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 0);
  // Zero translation, unit scales and a quarter turn: the turn alone switches the view on.
  ZEBV_SetWindow(fresh.grip(), 0, 0, 100, 100);
  const double zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
  // The matrix is stored by rows: 1,0 becomes 0 x 1 - 1 x 0 = 0 and 1 x 1 + 0 x 0 = 1. Stored by
  // columns, it would turn the other way.
  const double turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_EQ(ZEBV_SetTrans(fresh.grip(), zero, one, turn), 1);
  double in[3] = {1, 0, 0}, out[3];
  ZEBV_TransformVector(fresh.grip(), out, in);
  EXPECT_EQ(Num(out[0]) + "," + Num(out[1]), "0,1");
  ZEBV_UnTransformVector(fresh.grip(), in, out);
  EXPECT_EQ(Num(in[0]) + "," + Num(in[1]), "1,0");
  // Every part null changes nothing.
  ZEBV_GetTrans(g(), t, s, r);
  ASSERT_EQ(ZEBV_SetTrans(g(), nullptr, nullptr, nullptr), 1);
  double t2[3], s2[3], r2[9];
  ZEBV_GetTrans(g(), t2, s2, r2);
  EXPECT_EQ(s2[0], s[0]);
  EXPECT_EQ(Screen(100, 100), "100,100");
}

TEST_F(ViewOps, TwistAndNormalOfTheView) {
  EXPECT_EQ(ZEBV_GetTwist(g()), 0.0);
  ZEBV_SetViewSettings(g(), 50, 50, 100, 100, nullptr, nullptr, 0.5);
  EXPECT_NEAR(ZEBV_GetTwist(g()), 0.5, 1e-12);
  // The normal comes back with length 1. The direction has length sqrt(2), so its parts -1 and 1
  // become -sqrt(0.5) and sqrt(0.5).
  const double direction[3] = {0, -1, 1};
  ASSERT_EQ(ZEBV_SetViewPoint(g(), direction), 1);
  double n[3];
  ASSERT_EQ(ZEBV_GetNormal(g(), n), 1);
  EXPECT_NEAR(n[0], 0, 1e-12);
  EXPECT_NEAR(n[1], -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(n[2], std::sqrt(0.5), 1e-12);
}

TEST_F(ViewOps, ScreenPointsAndDistancesConvertBack) {
  EXPECT_EQ(Drawn(30, 40), "30,40");
  ZEBV_SetZoomFactor(g(), 2.0);
  EXPECT_EQ(Drawn(0, 0), "25,25");
  // At zoom 2 one drawing unit covers two pixels, so 10 pixels are 5 units.
  EXPECT_EQ(ZEBV_ScreenDistanceToDrawing(g(), 10), 5);
  EXPECT_EQ(ZEBV_DrawingDistanceToScreen(g(), 5), 10);
  // With the origin at the top, y is unflipped into the given point first.
  ZEBV_SetPortOrigin(g(), 1);
  // A y of 100 from the top is 0 from the bottom, and that 0 is written back into screen. The
  // point is then the lower left corner, which at zoom 2 shows 25,25.
  double screen[3] = {0, 100, 0}, out[3];
  ZEBV_ScreenToDrawing(g(), out, screen);
  EXPECT_EQ(screen[1], 0);
  EXPECT_EQ(Num(out[0]) + "," + Num(out[1]), "25,25");
}

TEST_F(ViewOps, AViewOfNoSizeIsRefusedWithError25) {
  // Cleared first so that an older error is not taken for this one. The call for an empty view
  // still answers 1, and only the error tells that the size was refused.
  ZEB_ClearError(nullptr);
  EXPECT_EQ(ZEBV_SetViewSettings(g(), 0, 0, 0, 0, nullptr, nullptr, 0), 1);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrEmptyView);
  EXPECT_EQ(ZEBV_SetZoomFactor(nullptr, 2.0), 0);
  EXPECT_EQ(ZEBV_GetTwist(nullptr), 0.0);
  // A drawing's grip is not a display, so it answers 0 even with every part null, where a display
  // answers 1.
  EXPECT_EQ(ZEBV_SetTrans(drawing_.grip(), nullptr, nullptr, nullptr), 0);
}

}  // namespace
