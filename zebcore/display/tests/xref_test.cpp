// External references on disk: a host drawing made with python3-ezdxf whose xref blocks name DWG
// drawings that the engine's own writer made at test time, beside pipes, DXF files, missing files
// and a drawing that references itself.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "iterator.h"
#include "real_drawings.h"

using namespace dtest;

namespace {

// The referenced drawing: WALLS (colour 3), HID (off), and a line on each and on "0".
constexpr const char* kWall = R"PY(
doc = ezdxf.new("R12")
doc.layers.add("WALLS", color=3)
doc.layers.add("HID", color=5).off()
msp = doc.modelspace()
msp.add_line((0, 0), (5, 0), dxfattribs={"layer": "WALLS"})
msp.add_line((0, 1), (5, 1), dxfattribs={"layer": "HID"})
msp.add_line((0, 2), (5, 2))
)PY";

// A host with one reference per line: BLOCK name, file it names, INSERT point.
std::string Host(const std::vector<std::pair<std::string, std::string>>& refs, bool ownLine = true) {
  std::string body = "doc = ezdxf.new(\"R12\")\ndoc.header[\"$VISRETAIN\"] = 0\ndoc.layers.add(\"XR\", color=6)\n"
                     "msp = doc.modelspace()\n";
  if (ownLine) body += "msp.add_line((0, -5), (1, -5))\n";
  for (const auto& [name, file] : refs) {
    body += "doc.add_xref_def(\"" + file + "\", \"" + name + "\")\n";
    body += "msp.add_blockref(\"" + name + "\", (100, 0), dxfattribs={\"layer\": \"XR\"})\n";
  }
  return body;
}

const std::string kWallsLine = "line 100,0 105,0", kHiddenLine = "line 100,1 105,1", kZeroLine = "line 100,2 105,2";

class Xrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const std::string wall = MakeWithEzdxf(dir_, "wall.dxf", kWall);
    ASSERT_FALSE(wall.empty());
    ASSERT_EQ(CopyToDwg(wall, dir_.path("wall.dwg")), 0);
  }
  std::string MakeHost(const std::string& leaf, const std::string& body) {
    std::string path = MakeWithEzdxf(dir_, leaf, body);
    EXPECT_FALSE(path.empty());
    return path;
  }
  int32_t Layers(Opened& o) { return zeb_TableCount(o.db(), kLayerTable); }
  int32_t VisRetain(Opened& o) {
    int32_t v = -1;
    zeb_AccessHeaderShort(1, o.db(), hv::Visretain, &v);
    return v;
  }
  zebtest::TempDir dir_;
};

TEST_F(Xrefs, TheReferencedDrawingIsDrawnAndItsLayersMergedOnce) {
  Opened o(MakeHost("host.dxf", Host({{"WALLX", "wall.dwg"}})));
  ASSERT_TRUE(o.ok());
  const int32_t before = Layers(o);
  o.Draw();
  EXPECT_TRUE(Drew("line 0,-5 1,-5"));
  EXPECT_TRUE(Drew(kWallsLine));
  EXPECT_FALSE(Drew(kHiddenLine));
  EXPECT_TRUE(Drew(kZeroLine));  // layer "0" follows the INSERT's layer
  const int32_t walls = o.Layer("WALLX|WALLS"), hid = o.Layer("WALLX|HID");
  ASSERT_GE(walls, 0);
  ASSERT_GE(hid, 0);
  EXPECT_EQ(ZEB_GetLayerColor(o.drawing(), walls), 3);
  EXPECT_EQ(ZEB_GetLayerColor(o.drawing(), hid), -5);
  EXPECT_EQ(ZEBV_GetLayerStatus(o.display(), hid), 0);
  EXPECT_EQ(VisRetain(o), 1);
  const int32_t merged = Layers(o);
  EXPECT_EQ(merged, before + 2);
  // Redraws keep the host's settings and leave the tables as they are.
  for (int i = 0; i < 2; ++i) {
    o.Draw();
    EXPECT_TRUE(Drew(kWallsLine));
    EXPECT_EQ(Layers(o), merged);
  }
}

TEST_F(Xrefs, TheHostsPrefixedLayersAndTheInsertsLayerHideTheReference) {
  Opened o(MakeHost("host.dxf", Host({{"WALLX", "wall.dwg"}})));
  ASSERT_TRUE(o.ok());
  o.Draw();
  ASSERT_EQ(ZEBV_SetLayerStatus(o.display(), o.Layer("WALLX|WALLS"), 0), 1);
  ASSERT_EQ(ZEBV_SetLayerStatus(o.display(), o.Layer("WALLX|HID"), 1), 1);
  o.Draw();
  EXPECT_FALSE(Drew(kWallsLine));
  EXPECT_TRUE(Drew(kHiddenLine));
  ZEBV_SetLayerStatus(o.display(), o.Layer("XR"), 0);
  o.Draw();
  EXPECT_EQ(Output(), (std::vector<std::string>{"color 7", "line 0,-5 1,-5"}));
}

TEST_F(Xrefs, LeftToTheCallerTheBlockIsDrawnAsItStands) {
  Opened o(MakeHost("host.dxf", Host({{"WALLX", "wall.dwg"}})));
  ASSERT_TRUE(o.ok());
  ZEBV_SetExternalXrefsHandling(o.display(), 1);
  const int32_t before = Layers(o);
  o.Draw();
  EXPECT_FALSE(Drew(kWallsLine));
  EXPECT_EQ(Layers(o), before);
}

// What the BLOCK of each reference answers when drawn alone inside its INSERT.
struct Reference {
  const char* name;
  const char* file;
  int32_t answer;
};

TEST_F(Xrefs, EachReferenceAnswersWhetherItCouldBeOpened) {
  ASSERT_EQ(mkfifo(dir_.path("pipe.dwg").c_str(), 0600), 0);
  std::filesystem::create_directory(dir_.path("folder.dwg"));
  const Reference refs[] = {{"GOOD", "wall.dwg", 1},  {"MISSING", "missing.dwg", 2}, {"DXFREF", "wall.dxf", 0},
                            {"PIPE", "pipe.dwg", 0},  {"FOLDER", "folder.dwg", 2}};
  std::vector<std::pair<std::string, std::string>> list;
  for (const Reference& r : refs) list.emplace_back(r.name, r.file);
  Opened o(MakeHost("host.dxf", Host(list, false)));
  ASSERT_TRUE(o.ok());
  Grip* it = ZEB_OpenEntitySection(o.drawing());
  std::size_t n = 0;
  while (Grip* insert = ZEB_GetNextEntity(it)) {
    ASSERT_LT(n, std::size(refs));
    ASSERT_EQ(ZEBV_DisplayEntity(o.display(), insert), 1) << refs[n].name;
    Grip* block = ZEBV_OpenInsert(o.display(), insert);
    ASSERT_NE(block, nullptr);
    Grip* first = ZEB_GetNextEntity(block);
    ASSERT_EQ(ZEB_GetEntityType(first), kEntityBlock);
    EXPECT_EQ(ZEBV_DisplayEntity(o.display(), first), refs[n].answer) << refs[n].name;
    ZEB_ReleaseGrip(first);
    ZEB_ReleaseGrip(block);
    EXPECT_EQ(ZEBV_EndInsert(o.display()), 1);
    ZEB_ReleaseGrip(insert);
    ++n;
  }
  ZEB_ReleaseGrip(it);
  EXPECT_EQ(n, std::size(refs));
  // A full pass over the same host comes back too.
  o.Draw();
  EXPECT_TRUE(Drew(kWallsLine));
}

TEST_F(Xrefs, InsideAReferenceNoLayerIsFrozenPerViewport) {
  // Layer F of the host has the index that WALLS has in the referenced drawing; viewport 3 freezes F.
  const std::string sheet = MakeHost("sheet.dxf", R"PY(
doc = ezdxf.new("R12")
doc.header["$TILEMODE"] = 0
doc.header["$VISRETAIN"] = 0
doc.layers.add("F", color=2)
doc.layers.add("XR", color=6)
doc.add_xref_def("wall.dwg", "WALLX")
msp = doc.modelspace()
msp.add_blockref("WALLX", (0, 0), dxfattribs={"layer": "XR"})
msp.add_line((0, 6), (10, 6), dxfattribs={"layer": "F"})
)PY" + std::string(kViewportsFreezingF));
  ASSERT_EQ(CopyToDwg(sheet, dir_.path("sheet.dwg")), 0);
  Opened o(dir_.path("sheet.dwg"));
  ASSERT_TRUE(o.ok());
  Opened wall(dir_.path("wall.dwg"));
  ASSERT_EQ(ZEB_GetTableNumber(wall.drawing(), kGripLayerTable, "WALLS"), o.Layer("F"));
  ASSERT_EQ(ZEBV_SetWindow(o.display(), 0, 0, 100, 100), 1);
  o.Draw();
  EXPECT_TRUE(Drew("line 5,39 45,39"));
  EXPECT_FALSE(Drew("line 55,89 95,89"));  // F itself is frozen in viewport 3
  EXPECT_TRUE(Drew("line 5,15 25,15"));
  EXPECT_TRUE(Drew("line 55,65 75,65"));   // WALLS of the reference is not
}

TEST_F(Xrefs, ADrawingThatReferencesItselfStopsAtAFixedDepth) {
  const std::string dxf = MakeHost("self.dxf", Host({{"SELF", "self.dwg"}}));
  ASSERT_EQ(CopyToDwg(dxf, dir_.path("self.dwg")), 0);
  Opened o(dir_.path("self.dwg"));
  ASSERT_TRUE(o.ok());
  o.Draw();
  // The host's own line, then once more in each of the eight external drawings opened one inside
  // the other, each 100 further to the right.
  const int lines = Count("line");
  EXPECT_EQ(lines, 9);
  EXPECT_TRUE(Drew("line 0,-5 1,-5"));
  EXPECT_TRUE(Drew("line 800,-5 801,-5"));
  const int32_t layers = Layers(o);
  o.Draw();
  EXPECT_EQ(Count("line"), lines);
  EXPECT_EQ(Layers(o), layers);
}

}  // namespace
