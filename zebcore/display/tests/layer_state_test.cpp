// Layers that are off or frozen in a drawing file are left out of every pass, in both file formats,
// and clients change what is shown through the layer exports.
#include <gtest/gtest.h>

#include <cstring>

#include "real_drawings.h"

using namespace dtest;

namespace {

// Lines on a layer that is on, one that is off, one that is frozen, and one both.
constexpr const char* kLayers = R"PY(
doc = ezdxf.new("R12")
doc.layers.add("SHOWN", color=1)
doc.layers.add("OFF", color=2).off()
doc.layers.add("FROZEN", color=3).freeze()
both = doc.layers.add("BOTH", color=4)
both.off()
both.freeze()
msp = doc.modelspace()
msp.add_line((0, 0), (1, 0), dxfattribs={"layer": "SHOWN"})
msp.add_line((0, 2), (1, 2), dxfattribs={"layer": "OFF"})
msp.add_line((0, 3), (1, 3), dxfattribs={"layer": "FROZEN"})
msp.add_line((0, 4), (1, 4), dxfattribs={"layer": "BOTH"})
)PY";

struct Format {
  const char* name;
  bool dwg;
};

class LayerState : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    path_ = MakeWithEzdxf(dir_, "layers.dxf", kLayers);
    ASSERT_FALSE(path_.empty());
    if (GetParam().dwg) {
      ASSERT_EQ(CopyToDwg(path_, dir_.path("layers.dwg")), 0);
      path_ = dir_.path("layers.dwg");
    }
  }
  zebtest::TempDir dir_;
  std::string path_;
};

TEST_P(LayerState, OffAndFrozenLayersNeverReachTheCallbacks) {
  Opened o(path_);
  ASSERT_TRUE(o.ok());
  o.Draw();
  EXPECT_EQ(Output(), (std::vector<std::string>{"color 1", "line 0,0 1,0"}));
  for (const char* hidden : {"OFF", "FROZEN", "BOTH"}) EXPECT_EQ(ZEBV_GetLayerStatus(o.display(), o.Layer(hidden)), 0) << hidden;
  EXPECT_EQ(ZEBV_GetLayerStatus(o.display(), o.Layer("SHOWN")), 1);
  // The same answers come through the drawing grip alone.
  EXPECT_EQ(ZEBV_GetLayerStatus(o.drawing(), o.Layer("OFF")), 0);
}

TEST_P(LayerState, ClientsShowAndHideLayers) {
  Opened o(path_);
  ASSERT_TRUE(o.ok());
  const int32_t off = o.Layer("OFF"), shown = o.Layer("SHOWN");
  EXPECT_EQ(ZEBV_SetLayerStatus(o.display(), off, 1), 1);
  EXPECT_EQ(ZEBV_SetLayerStatus(o.display(), off, 1), 0);  // already shown
  EXPECT_EQ(ZEBV_SetLayerStatus(o.display(), shown, 0), 1);
  o.Draw();
  // A layer switched on draws in its colour made positive.
  EXPECT_EQ(Output(), (std::vector<std::string>{"color 2", "line 0,2 1,2"}));
}

TEST_P(LayerState, TheLayerExportsOfTheDrawingMoveTheShownFlag) {
  Opened o(path_);
  ASSERT_TRUE(o.ok());
  const int32_t frozen = o.Layer("FROZEN"), shown = o.Layer("SHOWN");
  ZEB_SetLayerFrozenFlag(o.drawing(), frozen, 0);
  ZEB_SetLayerColor(o.drawing(), shown, -1);
  EXPECT_EQ(ZEBV_GetLayerStatus(o.display(), frozen), 1);
  EXPECT_EQ(ZEBV_GetLayerStatus(o.display(), shown), 0);
  o.Draw();
  EXPECT_EQ(Output(), (std::vector<std::string>{"color 3", "line 0,3 1,3"}));
}

TEST_P(LayerState, LayerSettingsAreCopiedAndThePreviousOnesAnswered) {
  Opened o(path_);
  ASSERT_TRUE(o.ok());
  const int32_t count = zeb_TableCount(o.db(), kLayerTable);
  std::vector<unsigned char> mine(static_cast<std::size_t>(count), 0);
  mine[static_cast<std::size_t>(o.Layer("FROZEN"))] = 1;
  unsigned char* previous = zebv_SetLayerSettings(o.display(), mine.data());
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous[o.Layer("SHOWN")], 1);
  EXPECT_EQ(previous[o.Layer("OFF")], 0);
  // The drawing holds a copy: the caller's array stays the caller's.
  std::fill(mine.begin(), mine.end(), 1);
  o.Draw();
  EXPECT_EQ(Output(), (std::vector<std::string>{"color 3", "line 0,3 1,3"}));
  // Handing the answer back restores what the drawing showed.
  ASSERT_NE(zebv_SetLayerSettings(o.display(), previous), nullptr);
  o.Draw();
  EXPECT_EQ(Output(), (std::vector<std::string>{"color 1", "line 0,0 1,0"}));
  EXPECT_EQ(zebv_SetLayerSettings(o.drawing(), mine.data()), nullptr);  // not a display
  EXPECT_EQ(zebv_SetLayerSettings(o.display(), nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, LayerState, ::testing::Values(Format{"Dxf", false}, Format{"Dwg", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
