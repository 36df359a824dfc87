// Hostile drawings: small generated files whose numbers would make the display loop without end or
// multiply its work beyond any picture. Each is drawn into a window fitted to a sane extents box; the
// display must return, draw a bounded number of lines, and stop when its event handler says so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "display.h"
#include "real_drawings.h"
#include "settings.h"
#include "temp_folder.h"
#include "zebcore.h"
#include "zebview.h"

namespace {

// ---- Generated drawings ----

struct Group {
  int code;
  std::string value;
};
using Groups = std::vector<Group>;

void add(Groups& g, std::initializer_list<Group> more) { g.insert(g.end(), more); }

Groups LinetypeEntry(const std::string& name, double length, std::vector<double> items) {
  Groups g{{0, "LTYPE"}, {2, name}, {70, "0"}, {3, ""}, {72, "65"}, {73, std::to_string(items.size())}};
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", length);
  g.push_back({40, text});
  for (double item : items) {
    std::snprintf(text, sizeof text, "%.17g", item);
    g.push_back({49, text});
  }
  return g;
}

struct BlockDef {
  std::string name;
  Groups entities;
};

// A release-12 drawing with extents (0,0)-(100,100), its linetypes, blocks and entities.
Groups DrawingGroups(const Groups& entities, const std::vector<BlockDef>& blocks = {}, const Groups& linetypes = {}) {
  Groups g{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {9, "$EXTMIN"}, {10, "0"}, {20, "0"},
           {30, "0"},      {9, "$EXTMAX"},  {10, "100"},     {20, "100"},    {30, "0"},       {0, "ENDSEC"}};
  add(g, {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}});
  g.insert(g.end(), linetypes.begin(), linetypes.end());
  add(g, {{0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
          {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
  for (const BlockDef& b : blocks) {
    add(g, {{0, "BLOCK"}, {8, "0"}, {2, b.name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}});
    g.insert(g.end(), b.entities.begin(), b.entities.end());
    add(g, {{0, "ENDBLK"}, {8, "0"}});
  }
  add(g, {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  g.insert(g.end(), entities.begin(), entities.end());
  add(g, {{0, "ENDSEC"}, {0, "EOF"}});
  return g;
}

std::string AsciiDxf(const Groups& groups) {
  std::string text;
  for (const Group& g : groups) text += std::to_string(g.code) + "\n" + g.value + "\n";
  return text;
}

// The same groups in the binary form: one code byte, strings zero-terminated, reals and 16-bit
// integers little-endian.
std::string BinaryDxf(const Groups& groups) {
  std::string out("AutoCAD Binary DXF\r\n\x1a", 21);
  out.push_back('\0');
  for (const Group& g : groups) {
    out.push_back(static_cast<char>(g.code));
    if (g.code < 10) {
      out += g.value;
      out.push_back('\0');
    } else if (g.code < 60 || (g.code >= 210 && g.code < 240)) {
      double v = std::strtod(g.value.c_str(), nullptr);
      out.append(reinterpret_cast<const char*>(&v), sizeof v);
    } else {
      int16_t v = static_cast<int16_t>(std::atoi(g.value.c_str()));
      out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
  }
  return out;
}

Groups Line(double x1, double y1, double x2, double y2, const std::string& linetype = "") {
  Groups g{{0, "LINE"}, {8, "0"}};
  if (!linetype.empty()) g.push_back({6, linetype});
  add(g, {{10, std::to_string(x1)}, {20, std::to_string(y1)}, {30, "0"}, {11, std::to_string(x2)},
          {21, std::to_string(y2)}, {31, "0"}});
  return g;
}

// Values as text so that "inf" and "1e300" reach the reader as written.
Groups Arc(const std::string& start, const std::string& end, const std::string& linetype = "") {
  Groups g{{0, "ARC"}, {8, "0"}};
  if (!linetype.empty()) g.push_back({6, linetype});
  add(g, {{10, "50"}, {20, "50"}, {30, "0"}, {40, "20"}, {50, start}, {51, end}});
  return g;
}

Groups Circle(double radius, const std::string& linetype = "") {
  Groups g{{0, "CIRCLE"}, {8, "0"}};
  if (!linetype.empty()) g.push_back({6, linetype});
  add(g, {{10, "50"}, {20, "50"}, {30, "0"}, {40, std::to_string(radius)}});
  return g;
}

Groups Point(const std::string& x, const std::string& y) {
  return {{0, "POINT"}, {8, "0"}, {10, x}, {20, y}, {30, "0"}};
}

Groups Insert(const std::string& block, double x = 0, double y = 0, int columns = 0, int rows = 0,
              const std::string& columnSpace = "0", const std::string& rowSpace = "0") {
  Groups g{{0, "INSERT"}, {8, "0"}};
  if (!block.empty()) g.push_back({2, block});
  add(g, {{10, std::to_string(x)}, {20, std::to_string(y)}, {30, "0"}});
  if (columns) add(g, {{70, std::to_string(columns)}, {44, columnSpace}});
  if (rows) add(g, {{71, std::to_string(rows)}, {45, rowSpace}});
  return g;
}

Groups Join(std::initializer_list<Groups> parts) {
  Groups g;
  for (const Groups& p : parts) g.insert(g.end(), p.begin(), p.end());
  return g;
}

// ---- Drawing it ----

int g_lines = 0, g_events = 0, g_stopAfter = 0;

void CountLine(Grip*, double*, double*) { ++g_lines; }
void CountPolygon(Grip*, double*, int32_t) { ++g_lines; }
void NoColor(Grip*, int32_t) {}
int16_t CountEvent(Grip*) { return ++g_events == g_stopAfter ? 0 : 1; }

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.root().empty());
    g_lines = g_events = g_stopAfter = 0;
  }

  std::string Write(const std::string& leaf, const std::string& contents) { return dir_.write(leaf, contents); }

  // Opens the file, draws it whole into an 800 x 600 window fitted to (0,0)-(100,100) with linetypes
  // on; answers the display's answer, or -100 when the file cannot be opened.
  int Draw(const std::string& path, bool batched = false) {
    Grip* drawing = ZEB_OpenDrawing(path.c_str());
    if (drawing == nullptr) return -100;
    Grip* display = ZEBV_OpenDisplay(drawing);
    ZEBV_SetOutput(display, CountLine, CountPolygon, NoColor);
    ZEBV_SetEventHandler(display, CountEvent);
    ZEBV_SetWindow(display, 0, 0, 800, 600);
    ZEBV_SetExtents(display);
    DisplayContext* c = zebv_DisplayOfGrip(display)->Context;
    zeb_SetLinetype(c->Settings, 1);
    int result = 0;
    if (batched) {
      while ((result = ZEBV_DisplayEntities(display, 1000)) != 0) {
      }
    } else {
      result = ZEBV_DisplayDrawing(display);
    }
    ZEBV_CloseDisplay(display);
    ZEB_CloseDrawing(drawing);
    return result;
  }

  // The drawing copied into a DWG file by the engine's own writer, numbers and all.
  std::string AsDwg(const std::string& dxf) {
    const std::string path = dir_.path("copy.dwg");
    dtest::CopyToDwg(dxf, path);
    return path;
  }

  testsupport::TempFolder dir_{"hostile"};
};

// Far more than any of these pictures needs, far less than their numbers ask for.
constexpr int kFewLines = 200000;

struct Case {
  const char* name;
  Groups entities;
  Groups linetypes;
};

std::vector<Case> EntityCases() {
  const Groups fine = LinetypeEntry("FINE", 2e-4, {1e-4, -1e-4});
  const Groups finer = LinetypeEntry("FINER", 2e-9, {1e-9, -1e-9});
  const Groups dense = LinetypeEntry("DENSE", 2e-7, {1e-7, -1e-7});
  const Groups dots = LinetypeEntry("DOTS", 1e-7, {0, -1e-7});
  const Groups wide = LinetypeEntry("WIDE", 2, {1, -1});
  return {
      {"ArcStartAt1e300Degrees", Arc("1e300", "10"), {}},
      {"ArcEndAtMinusInfinity", Arc("0", "-inf"), {}},
      {"ArcEndAtMinus1e12Degrees", Arc("10", "-1e12"), {}},
      {"ArcOfNaNAngles", Arc("nan", "nan"), {}},
      {"PointAtMinus1e308", Point("-1e308", "-1e308"), {}},
      {"PointAtMinusInfinity", Point("-inf", "5"), {}},
      {"LineEndAtInfinity", Line(0, 0, 1, 1), {}},
      {"LineOfDashes1e4", Line(0, 0, 100, 100, "FINE"), fine},
      {"LineOfDashes1e9", Line(0, 0, 100, 100, "FINER"), finer},
      {"LineOfDots1e7", Line(0, 0, 100, 100, "DOTS"), dots},
      {"CircleOfDashes1e7", Circle(40, "DENSE"), dense},
      {"ArcOfDashes1e7", Arc("0", "270", "DENSE"), dense},
      {"DashedArcSweeping1e300", Arc("0", "1e300", "WIDE"), wide},
      {"DashedLineToInfinity", Join({Line(0, 0, 1, 1, "WIDE")}), wide},
  };
}

}  // namespace

TEST_F(Hostile, EntitiesWithHostileNumbersAreDrawnInBoundedWork) {
  for (Case c : EntityCases()) {
    SCOPED_TRACE(c.name);
    // Two cases put an infinite end on their line.
    if (std::string(c.name) == "LineEndAtInfinity" || std::string(c.name) == "DashedLineToInfinity")
      for (Group& g : c.entities)
        if (g.code == 11) g.value = "inf";
    const Groups groups = DrawingGroups(c.entities, {}, c.linetypes);
    const std::string ascii = Write("a.dxf", AsciiDxf(groups));
    for (const std::string& path : {ascii, Write("b.dxf", BinaryDxf(groups)), AsDwg(ascii)}) {
      g_lines = 0;
      EXPECT_EQ(Draw(path), 1) << path;
      EXPECT_LT(g_lines, kFewLines) << path;
    }
  }
}

namespace {

// A block of one line, and blocks that fan out: each of `depth` levels inserts the next twice.
std::vector<BlockDef> FanOut(int depth, int ways) {
  std::vector<BlockDef> blocks;
  for (int level = 0; level < depth; ++level) {
    BlockDef b{"L" + std::to_string(level), {}};
    for (int w = 0; w < ways; ++w) b.entities = Join({b.entities, Insert("L" + std::to_string(level + 1), w, 0)});
    blocks.push_back(b);
  }
  blocks.push_back({"L" + std::to_string(depth), Line(0, 0, 1, 1)});
  return blocks;
}

struct InsertCase {
  const char* name;
  Groups entities;
  std::vector<BlockDef> blocks;
};

std::vector<InsertCase> InsertCases() {
  const std::vector<BlockDef> box = {{"BOX", Join({Line(0, 0, 1, 0), Line(1, 0, 1, 1), Line(1, 1, 0, 0)})}};
  return {
      {"Minsert32767x32767", Insert("BOX", 0, 0, 32767, 32767, "0.003", "0.003"), box},
      {"Minsert32767x32767Spaced0", Insert("BOX", 0, 0, 32767, 32767, "0", "0"), box},
      {"Minsert32767x32767Spaced1e308", Insert("BOX", 0, 0, 32767, 32767, "1e308", "1e308"), box},
      {"Minsert32767x32767SpacedNaN", Insert("BOX", 0, 0, 32767, 32767, "nan", "10"), box},
      {"BlockInsertingItselfTwice", Insert("SELF"),
       {{"SELF", Join({Line(0, 0, 1, 1), Insert("SELF", 1, 0), Insert("SELF", 0, 1)})}}},
      {"FanOutTwoWaysFortyDeep", Insert("L0"), FanOut(40, 2)},
      {"InsertWithoutABlockName", Insert("A"), {{"A", Join({Line(0, 0, 1, 1), Insert(""), Insert("")})}}},
  };
}

}  // namespace

class HostileInsert : public Hostile, public ::testing::WithParamInterface<size_t> {};

// Each case its own test: each draws the drawing whole, batched and stopped, in well under a second.
TEST_P(HostileInsert, IsDrawnWithinAFixedBudget) {
  const InsertCase c = InsertCases()[GetParam()];
  const std::string path = Write("i.dxf", AsciiDxf(DrawingGroups(c.entities, c.blocks)));
  for (bool batched : {false, true}) {
    g_lines = 0;
    EXPECT_EQ(Draw(path, batched), batched ? 0 : 1) << (batched ? "batched" : "whole");
    EXPECT_LT(g_lines, kFewLines) << (batched ? "batched" : "whole");
  }
  // However long a pass is, its event handler stops it.
  g_events = 0;
  g_stopAfter = 3;
  EXPECT_EQ(Draw(path), 1);
  EXPECT_LE(g_events, 3);  // a short pass may end first
  g_stopAfter = 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInsert, ::testing::Range<size_t>(0, InsertCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return InsertCases()[info.param].name; });

TEST_F(Hostile, AnInsertWithoutABlockNameNamesNoBlockAndDrawsNothing) {
  // Inside block 0 a reference to block 0 would insert the block into itself.
  const std::vector<BlockDef> blocks = {{"A", Join({Line(0, 0, 1, 1), Insert(""), Insert("")})}};
  const std::string path = Write("n.dxf", AsciiDxf(DrawingGroups(Join({Insert("A"), Insert("")}), blocks)));
  EXPECT_EQ(Draw(path), 1);
  EXPECT_EQ(g_lines, 1);  // A's line, once
  Grip* drawing = ZEB_OpenDrawing(path.c_str());
  ASSERT_NE(drawing, nullptr);
  Grip* display = ZEBV_OpenDisplay(drawing);
  ZEBV_SetOutput(display, CountLine, CountPolygon, NoColor);
  Grip* it = ZEB_OpenEntitySection(drawing);
  std::vector<int> numbers, results;
  while (Grip* e = ZEB_GetNextEntity(it)) {
    numbers.push_back(ZEB_GetInsertBlockNumber(e));
    results.push_back(ZEBV_DisplayEntity(display, e));
    ZEBV_EndAllInserts(display);
    ZEB_ReleaseGrip(e);
  }
  EXPECT_EQ(numbers, (std::vector<int>{0, -1}));
  EXPECT_EQ(results, (std::vector<int>{1, 0}));  // a reference to a missing block cannot be drawn
  ZEB_ReleaseGrip(it);
  ZEBV_CloseDisplay(display);
  ZEB_CloseDrawing(drawing);
}

// The caller's own expansion of an INSERT keeps to the same budget and nesting depth.
TEST_F(Hostile, AnEntireInsertKeepsToTheBudget) {
  for (const InsertCase& c : InsertCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("e.dxf", AsciiDxf(DrawingGroups(c.entities, c.blocks)));
    Grip* drawing = ZEB_OpenDrawing(path.c_str());
    ASSERT_NE(drawing, nullptr);
    Grip* display = ZEBV_OpenDisplay(drawing);
    ZEBV_SetOutput(display, CountLine, CountPolygon, NoColor);
    g_lines = 0;
    Grip* it = ZEB_OpenEntitySection(drawing);
    while (Grip* e = ZEB_GetNextEntity(it)) {
      EXPECT_EQ(ZEBV_DisplayEntireInsert(display, e), 1);
      ZEB_ReleaseGrip(e);
    }
    ZEB_ReleaseGrip(it);
    EXPECT_LT(g_lines, kFewLines);
    ZEBV_CloseDisplay(display);
    ZEB_CloseDrawing(drawing);
  }
}
