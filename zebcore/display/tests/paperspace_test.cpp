// Paperspace drawings made with python3-ezdxf and saved as DWG by the engine's writer: the sheet is
// drawn in paperspace, then the model space again into each viewport, through the viewport's own
// view, clipped to its frame, without the layers frozen in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "errors.h"
#include "real_drawings.h"
#include "viewports.h"

using namespace dtest;

namespace {

// A sheet of 100 x 100 (viewport 1) with two viewports on the model's (0, 0)-(10, 10): viewport 2
// at (5, 5)-(45, 45), viewport 3 at (55, 55)-(95, 95) with layer F frozen. The model line on M runs
// out of the viewports on both sides; a block's line on layer "0" is inserted on F.
constexpr const char* kSheet = R"PY(
doc = ezdxf.new("R12")
doc.header["$TILEMODE"] = 0
doc.layers.add("M", color=1)
doc.layers.add("F", color=2)
msp = doc.modelspace()
msp.add_line((-10, 0), (20, 0), dxfattribs={"layer": "M"})
msp.add_line((0, 5), (10, 5), dxfattribs={"layer": "F"})
block = doc.blocks.new("B")
block.add_line((0, 7), (10, 7))
msp.add_blockref("B", (0, 0), dxfattribs={"layer": "F"})
psp = doc.layout()
sheet = psp.add_viewport(center=(50, 50), size=(100, 100), view_center_point=(50, 50), view_height=100)
sheet.dxf.id = 1
a = psp.add_viewport(center=(25, 25), size=(40, 40), view_center_point=(5, 2.5), view_height=10)
a.dxf.id = 2
b = psp.add_viewport(center=(75, 75), size=(40, 40), view_center_point=(5, 2.5), view_height=10)
b.dxf.id = 3
b.frozen_layers = ["F"]
psp.add_line((0, 1), (100, 1))
)PY";

const std::vector<std::string> kBorder2 = {"line 5,5 5,45", "line 5,45 45,45", "line 45,45 45,5", "line 45,5 5,5"};
const std::vector<std::string> kModelIn2 = {"line 5,15 45,15", "line 5,35 45,35", "line 5,43 45,43"};
const std::string kModelIn3 = "line 55,65 95,65";
// Frozen in viewport 3: the line on F, and the block's line that follows its INSERT's layer F.
const std::vector<std::string> kFrozenIn3 = {"line 55,85 95,85", "line 55,93 95,93"};

class Paperspace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    dxf_ = MakeWithEzdxf(dir_, "sheet.dxf", kSheet);
    ASSERT_FALSE(dxf_.empty());
    dwg_ = dir_.path("sheet.dwg");
    ASSERT_EQ(CopyToDwg(dxf_, dwg_), 0);
  }
  // The DXF again with the view data of viewport `n` (counted from 1) spoiled, saved as DWG.
  std::string WithoutViewData(int n) {
    std::ifstream in(dxf_);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = s.find("MVIEW", at + 1);
    s.replace(at, 5, "XVIEW");
    const std::string spoiled = dir_.write("spoiled.dxf", s);
    EXPECT_EQ(CopyToDwg(spoiled, dir_.path("spoiled.dwg")), 0);
    return dir_.path("spoiled.dwg");
  }
  void Window(Opened& o) { ASSERT_EQ(ZEBV_SetWindow(o.display(), 0, 0, 100, 100), 1); }
  zebtest::TempDir dir_;
  std::string dxf_, dwg_;
};

TEST_F(Paperspace, TheSheetThenTheModelInEachViewportClippedToItsFrame) {
  Opened o(dwg_);
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(ZEBV_CanDisplayPaperspace(o.drawing()), 1);
  Window(o);
  o.Draw();
  EXPECT_TRUE(Drew("line 0,1 100,1"));
  for (const std::string& line : kBorder2) EXPECT_TRUE(Drew(line)) << line;
  for (const std::string& line : kModelIn2) EXPECT_TRUE(Drew(line)) << line;
  EXPECT_TRUE(Drew(kModelIn3));
  for (const std::string& line : kFrozenIn3) EXPECT_FALSE(Drew(line)) << line;
  // Nothing of the model is drawn outside the frames, nor in the sheet's own view.
  for (const std::string& s : Output()) {
    if (s.rfind("line", 0) != 0) continue;
    double x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(s.c_str(), "line %lf,%lf %lf,%lf", &x1, &y1, &x2, &y2), 4) << s;
    EXPECT_TRUE(std::min({x1, y1, x2, y2}) >= 0 && std::max({x1, y1, x2, y2}) <= 100) << s;
  }
  // The sheet's line, two frames, three lines in viewport 2 and one in viewport 3.
  EXPECT_EQ(Count("line"), 1 + 8 + 3 + 1);
}

TEST_F(Paperspace, AStopBeforeTheFirstEntitySkipsTheViewportPass) {
  Opened o(dwg_);
  ASSERT_TRUE(o.ok());
  Window(o);
  ZEBV_SetEventHandler(o.display(), [](Grip*) -> int16_t { return 0; });
  Output().clear();
  EXPECT_EQ(ZEBV_DisplayDrawing(o.display()), 1);
  EXPECT_TRUE(Output().empty());
}

TEST_F(Paperspace, TheBatchedPassDrawsTheSame) {
  Opened o(dwg_);
  ASSERT_TRUE(o.ok());
  Window(o);
  o.Draw();
  const std::vector<std::string> full = Output();
  Output().clear();
  int calls = 0;
  while (ZEBV_DisplayEntities(o.display(), 2) && calls < 1000) ++calls;
  EXPECT_EQ(Output(), full);
  // Afterwards a single point reaches the screen again.
  double p[3] = {50, 50, 0}, out[3];
  ZEBV_DrawingToScreen(o.display(), out, p);
  EXPECT_EQ(Num(out[0]), "50");
}

TEST_F(Paperspace, DisplaySpacesChooseTheModelOrTheSheetAlone) {
  Opened o(dwg_);
  ASSERT_TRUE(o.ok());
  Window(o);
  ASSERT_EQ(ZEBV_SetDisplaySpace(o.display(), 2), 1);
  o.Draw();
  EXPECT_TRUE(Drew("line 0,1 100,1"));
  for (const std::string& line : kBorder2) EXPECT_TRUE(Drew(line)) << line;
  EXPECT_FALSE(Drew(kModelIn2[0]));
  ASSERT_EQ(ZEBV_SetDisplaySpace(o.display(), 1), 1);
  EXPECT_EQ(ZEBV_CanDisplayPaperspace(o.drawing()), 1);  // the settings take no part
  o.Draw();
  EXPECT_FALSE(Drew("line 0,1 100,1"));
  EXPECT_EQ(Count("line"), 3);  // the model's lines, in the model's own view
}

TEST_F(Paperspace, AViewportWithoutViewDataRaises26AndTheOthersStillDraw) {
  Opened o(WithoutViewData(2));
  ASSERT_TRUE(o.ok());
  Window(o);
  ZEB_ClearError(nullptr);
  o.Draw();
  EXPECT_EQ(ZEB_GetError(nullptr), kErrViewportXdata);
  for (const std::string& line : kBorder2) EXPECT_FALSE(Drew(line)) << line;
  EXPECT_FALSE(Drew(kModelIn2[0]));
  EXPECT_TRUE(Drew(kModelIn3));
  // Left to the caller, viewports are framed but not set up: no data is needed.
  ZEBV_SetExternalViewportsHandling(o.display(), 1);
  ZEB_ClearError(nullptr);
  o.Draw();
  EXPECT_EQ(ZEB_GetError(nullptr), 0);
  for (const std::string& line : kBorder2) EXPECT_TRUE(Drew(line)) << line;
  EXPECT_FALSE(Drew(kModelIn3));
}

TEST_F(Paperspace, ADxfSheetHasNoViewportTableAndShowsPaperspaceWhenMarkedCapable) {
  Opened o(dxf_);
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(ZEBV_CanDisplayPaperspace(o.drawing()), 0);
  Window(o);
  o.Draw();
  EXPECT_FALSE(Drew("line 0,1 100,1"));
  ASSERT_EQ(ZEBV_SetPaperspaceCapable(o.display(), 1), 1);
  EXPECT_EQ(ZEBV_CanDisplayPaperspace(o.drawing()), 1);
  o.Draw();
  // The viewports carry their own on flags: the same picture as from the DWG.
  EXPECT_TRUE(Drew("line 0,1 100,1"));
  for (const std::string& line : kBorder2) EXPECT_TRUE(Drew(line)) << line;
  for (const std::string& line : kModelIn2) EXPECT_TRUE(Drew(line)) << line;
  EXPECT_TRUE(Drew(kModelIn3));
  for (const std::string& line : kFrozenIn3) EXPECT_FALSE(Drew(line)) << line;
}

TEST(PaperspaceRules, ReleaseTenNeverAndTileModeOneNeedsAViewportFlagFromTwoOn) {
  Drawing drawing({});
  DrawingDatabase* db = drawing.db();
  drawing.SetHeaderShort(hv::Tilemode, 1);
  EXPECT_EQ(zebv_CanShowPaperspace(db, nullptr), 0);  // no VPENT entries
  zeb_AppendTableRecords(db, kVpentTable, 2);
  drawing.SetHeaderShort(hv::Tilemode, 0);
  EXPECT_EQ(zebv_CanShowPaperspace(db, nullptr), 1);
  drawing.SetHeaderShort(hv::Tilemode, 1);
  int8_t on = 1;
  zeb_AccessTableByte(2, db, tf::VpentFlags, 1, &on);
  EXPECT_EQ(zebv_CanShowPaperspace(db, nullptr), 0);  // entry 1 is the sheet itself
  zeb_AppendTableRecords(db, kVpentTable, 1);
  zeb_AccessTableByte(2, db, tf::VpentFlags, 2, &on);
  EXPECT_EQ(zebv_CanShowPaperspace(db, nullptr), 1);
  EngineSettings* settings = zeb_NewSettings();
  zeb_SetPaperspace(settings, 0);
  EXPECT_EQ(zebv_CanShowPaperspace(db, settings), 0);
  zeb_FreeSettings(settings);
  db->release = 10;
  db->paperspaceCapable = 1;
  EXPECT_EQ(zebv_CanShowPaperspace(db, nullptr), 0);
}

}  // namespace
