// The settings exports: every one read and written, the records they write, and their effect on
// what a drawing file draws.
#include <gtest/gtest.h>

#include <cstring>

#include "errors.h"
#include "real_drawings.h"

using namespace dtest;

namespace {

// Each accessor takes or returns double, so 32-bit and floating settings share one test body and
// one pair of expected values.
struct Setting {
  const char* name;
  double (*get)(Grip*);
  int32_t (*set)(Grip*, double);
  double displayValue;  // what a new display reads
  double value;         // written and read back
  double (*record)(EngineSettings*);
};

template <auto Get>
double Read(Grip* g) { return static_cast<double>(Get(g)); }
// T is the type the setter takes. A row with int32_t needs whole numbers, since the cast would cut
// 0.5 to 0 and the value read back would differ.
template <auto Set, typename T>
int32_t Write(Grip* g, double v) { return Set(g, static_cast<T>(v)); }
template <auto Get>
double InRecord(EngineSettings* s) { return static_cast<double>(Get(s)); }

#define ROW(Name, T, shown, value) \
  Setting{#Name, Read<ZEBV_Get##Name>, Write<ZEBV_Set##Name, T>, shown, value, InRecord<zeb_Get##Name>}

// The two numbers of a row must differ, otherwise a setter that does nothing would pass. All of
// them are exact in binary, which lets the test compare with EXPECT_EQ.
const Setting kSettings[] = {
    ROW(TrueFonts, int32_t, 1, 0),           ROW(AttDisp, int32_t, 0, 2),
    ROW(FillSolid, int32_t, 1, 0),           ROW(Linetype, int32_t, 1, 0),
    ROW(TextLineSize, double, 1.0, 7.25),    ROW(CircleRes, double, 100.0, 50.0),
    ROW(CircleMaxSegments, int32_t, 40, 0),  ROW(CircleThreshold, double, 0.0, 0.5),
    ROW(LinetypeThreshold, double, 0.0, 2.5),
};

class SettingsExports : public ::testing::TestWithParam<Setting> {
 protected:
  void TearDown() override { zeb_ResetDefaultSettings(); }
};

TEST_P(SettingsExports, ReadWrittenAndSharedWithTheDrawingsOtherDisplay) {
  const Setting& s = GetParam();
  Drawing drawing({});
  Display first(drawing), second(drawing);
  EXPECT_EQ(s.get(second.grip()), s.displayValue);
  // The drawing kept the first display's record: a change on the second reaches both.
  ASSERT_EQ(s.set(second.grip(), s.value), 1);
  EXPECT_EQ(s.get(second.grip()), s.value);
  EXPECT_EQ(s.get(first.grip()), s.value);
  EXPECT_EQ(s.record(drawing.db()->settings), s.value);
  // No value is checked, and a grip that is no display changes nothing.
  ZEB_ClearError(drawing.grip());
  // displayValue differs from the value stored above, so a write that slipped through would show
  // in the last read of the first display.
  EXPECT_EQ(s.set(drawing.grip(), s.displayValue), 0);
  EXPECT_EQ(ZEB_GetError(drawing.grip()), kErrWrongKind);
  EXPECT_EQ(s.get(drawing.grip()), 0.0);
  EXPECT_EQ(s.get(first.grip()), s.value);
}

INSTANTIATE_TEST_SUITE_P(All, SettingsExports, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsExport, ShortSettingsKeepTheirLow16BitsSignExtended) {
  Drawing drawing({});
  Display d(drawing);
  // 0x1FFFF has 0xFFFF in its low 16 bits, which reads as -1. The segment count below keeps 32
  // bits: cut to 16, 70000 would come back as 4464.
  ZEBV_SetFillSolid(d.grip(), 0x1FFFF);
  EXPECT_EQ(ZEBV_GetFillSolid(d.grip()), -1);
  ZEBV_SetCircleMaxSegments(d.grip(), 70000);
  EXPECT_EQ(ZEBV_GetCircleMaxSegments(d.grip()), 70000);
}

TEST(SettingsExport, FontPathIsCopiedIntoTheDisplayAndTheDrawing) {
  Drawing drawing({});
  Display first(drawing), second(drawing);
  char path[] = "/fonts/one";
  ASSERT_EQ(ZEBV_SetFontPath(second.grip(), path), 1);
  // Both strings are 10 characters long, so the copy fits the array. Overwriting the caller's
  // buffer shows that the setter kept the characters and not the pointer.
  std::strcpy(path, "/changed!!");
  EXPECT_STREQ(ZEBV_GetFontPath(second.grip()), "/fonts/one");
  EXPECT_STREQ(ZEBV_GetFontPath(first.grip()), "/fonts/one");  // the drawing's record is the first display's
  EXPECT_NE(ZEBV_GetFontPath(first.grip()), ZEBV_GetFontPath(second.grip()));
  EXPECT_EQ(ZEBV_SetFontPath(second.grip(), nullptr), 1);
  EXPECT_STREQ(ZEBV_GetFontPath(second.grip()), "/fonts/one");
  EXPECT_EQ(ZEBV_GetFontPath(nullptr), nullptr);
  EXPECT_EQ(ZEBV_SetFontPath(nullptr, "/x"), 0);
  EXPECT_EQ(zeb_GetFontPath(nullptr), nullptr);  // the process-wide record never gets one
}

// ---- Effect on output, on a drawing file ----

constexpr const char* kShapes = R"PY(
doc = ezdxf.new("R12")
msp = doc.modelspace()
msp.add_solid([(0, 0), (4, 0), (0, 4), (4, 4)])
msp.add_circle((10, 10), 2)
)PY";

class SettingsOnAFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    path_ = MakeWithEzdxf(dir_, "shapes.dxf", kShapes);
    ASSERT_FALSE(path_.empty());
  }
  zebtest::TempDir dir_;
  std::string path_;
};

TEST_F(SettingsOnAFile, FillOffOutlinesTheSolid) {
  Opened o(path_);
  ASSERT_TRUE(o.ok());
  o.Draw();
  // The file gives the corners in the zigzag order of a SOLID, 0,0 4,0 0,4 4,4. The last two
  // change places so that the outline goes round.
  EXPECT_TRUE(Drew("polygon 0,0 4,0 4,4 0,4"));
  ZEBV_SetFillSolid(o.display(), 0);
  o.Draw();
  EXPECT_EQ(Count("polygon"), 0);
  for (const char* edge : {"line 0,0 4,0", "line 4,0 4,4", "line 4,4 0,4", "line 0,4 0,0"}) EXPECT_TRUE(Drew(edge)) << edge;
}

TEST_F(SettingsOnAFile, CircleResolutionAndMostSegmentsSetTheChords) {
  Opened o(path_);
  ASSERT_TRUE(o.ok());
  // Filled, the solid comes out as a polygon and adds no lines, so the line count is the circle's
  // alone.
  ZEBV_SetFillSolid(o.display(), 1);
  o.Draw();
  EXPECT_EQ(Count("line"), 40);  // untransformed: the most segments of a full circle
  ZEBV_SetCircleRes(o.display(), 50.0);
  o.Draw();
  // Half the resolution gives half the chords: 40 x 50 / 100 = 20. Back at 100, the lowered
  // maximum of 12 decides.
  EXPECT_EQ(Count("line"), 20);
  ZEBV_SetCircleRes(o.display(), 100.0);
  ZEBV_SetCircleMaxSegments(o.display(), 12);
  o.Draw();
  EXPECT_EQ(Count("line"), 12);
}

}  // namespace
