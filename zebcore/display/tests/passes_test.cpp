// Passes over a drawing: full and batched, progress and abort, nested INSERTs and their arrays.
#include <gtest/gtest.h>

#include <smartheap.h>

#include <map>

#include "display_fixture.h"
#include "errors.h"
#include "fonts.h"
#include "iterator.h"
#include "polylines.h"
#include "real_drawings.h"

using namespace dtest;
using Lines = std::vector<std::string>;

namespace {

// Keeps only the line outputs and drops the rest, such as colour changes, so a test can compare
// geometry and its order without depending on the colours sent in between.
Lines LinesOnly() {
  Lines lines;
  for (const std::string& s : Output())
    if (s.rfind("line", 0) == 0) lines.push_back(s);
  return lines;
}

// An INSERT at the origin repeated over columns 10 apart and rows 5 apart. The rotation is in
// radians, and the number of cells is columns times rows, so a 0 in either leaves none.
Scripted Minsert(int16_t block, int16_t columns, int16_t rows, double rotation = 0) {
  Scripted s = Insert(block, 0, 0);
  s.record.body.Insert.Columns = columns;
  s.record.body.Insert.Rows = rows;
  s.record.body.Insert.ColumnSpace = 10;
  s.record.body.Insert.RowSpace = 5;
  s.record.body.Insert.Rotation = rotation;
  return s;
}

// The callbacks are plain functions that get only the grip and the step, so they leave their
// results in globals. A test has to reset these before each pass, or the counts of the previous
// pass run on.
std::vector<int32_t> g_progress;
void RecordProgress(Grip*, int32_t step) { g_progress.push_back(step); }
int g_events = 0, g_stopAt = 0;
// Answers 1 until the call numbered g_stopAt and 0 from then on. With g_stopAt 2 the first event
// goes on and the second stops the pass.
int16_t StopAt(Grip*) { return ++g_events >= g_stopAt ? 0 : 1; }

}  // namespace

TEST(Passes, NestedInsertsPlaceTheirBlocksThroughEveryLevel) {
  Scripted inner = Insert(1, 10, 0);
  // Block 1's line (1, 0)-(2, 0) loses its base point and becomes (0, 0)-(1, 0), doubles to (0,
  // 0)-(2, 0), moves by 10 in block 0 and by 100 in the drawing: 110 to 112. The scale belongs to
  // the inner INSERT alone, so block 0's own line stays 1 long.
  inner.record.body.Insert.ScaleX = inner.record.body.Insert.ScaleY = 2;
  // The line after the INSERT shows that the placement is undone once the block ends: it comes out
  // at its own coordinates, not moved by 100.
  Drawing drawing({Insert(0, 100, 0), Line(0, 0, 0, 1)},
                  {{Block(), Line(0, 0, 1, 0), inner, EndBlock()}, {Block(1, 0), Line(1, 0, 2, 0), EndBlock()}});
  Display d(drawing);
  ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
  // Block 1 has its base point at (1, 0): its line starts at the inner insertion point.
  EXPECT_EQ(LinesOnly(), (Lines{"line 100,0 101,0", "line 110,0 112,0", "line 0,0 0,1"}));
}

// A block inside a block, read from a file: its line lands where both placements put it. Block B
// holds one by-block line from (0, 0) to (1, 0); each case's outer reference has its own colour, which
// that line takes, so the lines are told apart by the colour output before them.
TEST(Passes, BlocksInsideBlocksOfAFileTakeEveryEnclosingPlacement) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  zebtest::TempDir dir;
  Opened o(MakeWithEzdxf(dir, "nested.dxf", R"PY(
doc = ezdxf.new("R12")
msp = doc.modelspace()
doc.blocks.new("B").add_line((0, 0), (1, 0), dxfattribs={"color": 0})
doc.blocks.new("A").add_blockref("B", (5, 5))
doc.blocks.new("R").add_blockref("B", (5, 5), dxfattribs={"rotation": 30})
doc.blocks.new("C").add_blockref("A", (10, 0), dxfattribs={"rotation": 90})
doc.blocks.new("*D1").add_blockref("B", (20, 0), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2})
msp.add_blockref("A", (100, 100), dxfattribs={"color": 1})
msp.add_blockref("R", (100, 100), dxfattribs={"color": 2, "rotation": 90, "xscale": 2, "yscale": 2, "zscale": 2})
msp.add_blockref("C", (0, 200), dxfattribs={"color": 3, "xscale": 3, "yscale": 3, "zscale": 3})
msp.new_entity("DIMENSION", dxfattribs={"color": 4, "geometry": "*D1", "insert": (0, 300, 0), "dimtype": 0})
cells = msp.add_blockref("A", (0, 400), dxfattribs={"color": 5, "rotation": 90})
cells.dxf.column_count, cells.dxf.column_spacing = 2, 50
)PY"));
  ASSERT_TRUE(o.ok());
  o.Draw();
  // The current colour holds until the next colour output, so each line is filed under the last
  // colour seen before it. A colour that drew nothing gives an empty list below, and its case then
  // fails by name.
  std::map<int, Lines> byColor;
  int color = 0;
  for (const std::string& s : Output())
    if (s.rfind("color ", 0) == 0) color = std::stoi(s.substr(6));
    else if (s.rfind("line", 0) == 0) byColor[color].push_back(s);
  struct Case {
    const char* name;
    int color;
    Lines lines;
  };
  // Each placement scales first, then turns, then moves, from the innermost block outwards. In the
  // second case B starts at (5, 5) in R; doubled that is (10, 10), turned 90 degrees (-10, 10),
  // moved by (100, 100) it is (90, 110). In the last case the column offset (50, 0) turns with the
  // array into (0, 50), so the second cell lies 50 higher, at y 455 instead of 405.
  const Case cases[] = {
      {"A at (100, 100) holding B at (5, 5)", 1, {"line 105,105 106,105"}},
      {"scaled 2 and turned 90 degrees, B turned 30", 2, {"line 90,110 89,111.732"}},
      {"two levels: C scaled 3 holding A turned 90 at (10, 0)", 3, {"line 15,215 15,218"}},
      {"a dimension's block placed at its group 12", 4, {"line 20,300 20,302"}},
      {"two turned cells of an array of A", 5, {"line -5,405 -5,406", "line -5,455 -5,456"}},
  };
  for (const Case& c : cases) EXPECT_EQ(byColor[c.color], c.lines) << c.name;
}

// Columns run fastest: a 2 x 3 array gives (0, 0), (10, 0), then (0, 5), (10, 5), and so on.
// Turned a quarter, the second column's offset (10, 0) becomes (0, 10). An array with no columns
// or no rows draws nothing.
TEST(Passes, ArraysVisitTheirCellsRowByRowAlongTheirOwnAxes) {
  struct Case {
    int16_t columns, rows;
    double rotation;
    Lines cells;
  };
  const Case cases[] = {
      {2, 3, 0, {"line 0,0 0,0", "line 10,0 10,0", "line 0,5 0,5", "line 10,5 10,5", "line 0,10 0,10",
                 "line 10,10 10,10"}},
      {2, 1, 1.57079632679, {"line 0,0 0,0", "line 0,10 0,10"}},
      {0, 3, 0, {}},
      {3, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // The block's line has no length, so each output shows just where its cell's origin landed.
    Drawing drawing({Minsert(0, c.columns, c.rows, c.rotation), Line(7, 7, 8, 8)},
                    {{Block(), Line(0, 0, 0, 0), EndBlock()}});
    Display d(drawing);
    ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
    Lines expected = c.cells;
    expected.push_back("line 7,7 8,8");  // the pass goes on after the array
    EXPECT_EQ(LinesOnly(), expected) << c.columns << " x " << c.rows;
  }
}

TEST(Passes, ABlockThatInsertsItselfStopsAtTheNestingBound) {
  // Each level inserts the block again 1 further to the right, so level k, counted from 0, draws
  // (k, 0)-(k + 1, 0). Nothing in the data ends this; only the nesting bound does.
  Drawing drawing({Insert(0, 0, 0), Line(5, 5, 6, 6)}, {{Block(), Line(0, 0, 1, 0), Insert(0, 1, 0), EndBlock()}});
  Display d(drawing);
  ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
  Lines lines = LinesOnly();
  // One line from each of the kMaxNesting levels and the top-level line after the INSERT. This has
  // to be an ASSERT, since the checks below index into the list.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kMaxNesting) + 1);
  EXPECT_EQ(lines[1], "line 1,0 2,0");
  EXPECT_EQ(lines.back(), "line 5,5 6,6");
}

TEST(Passes, InsertsOfHiddenOrMissingBlocksAreNotEntered) {
  Drawing drawing({}, {{Block(), Line(0, 0, 1, 0), EndBlock()}});
  Display d(drawing);
  // Displays one record outside a pass and hands back the answer. The grip is released here each
  // time, so the cases can't leave one behind.
  auto draw = [&](const Scripted& s) {
    Grip* e = zeb_NewEntityGrip(drawing.grip(), s.type, &s.record);
    int32_t result = ZEBV_DisplayEntity(d.grip(), e);
    ZEB_ReleaseGrip(e);
    return result;
  };
  EXPECT_EQ(draw(Insert(1, 0, 0)), 0);  // equal to the BLOCK count
  EXPECT_EQ(draw(Insert(-3, 0, 0)), 0);
  ASSERT_EQ(ZEBV_SetBlockStatus(d.grip(), 0, 0), 1);
  // A hidden block answers 2, unlike a block number out of range, which answers 0: the INSERT is
  // valid but there is nothing to go into.
  EXPECT_EQ(draw(Insert(0, 0, 0)), 2);
  EXPECT_EQ(ZEBV_GetBlockStatus(d.grip(), 0), 0);
  // The block has to be shown again first, or the 2 expected from the empty array would come from
  // the hidden block instead.
  EXPECT_EQ(ZEBV_SetBlockStatus(d.grip(), 0, 1), 1);
  EXPECT_EQ(draw(Minsert(0, 0, 1)), 2);  // no cell: nothing left open for the caller
  EXPECT_EQ(d.object()->Cursor->child, nullptr);
}

TEST(Passes, LayerZeroEntitiesInABlockFollowTheInsertsLayer) {
  // Layers 1 and 2 are added below; the by-block line lies on layer 0.
  Drawing drawing({Insert(0, 0, 0, 1), Insert(0, 0, 0, 2, 3)}, {{Block(), Line(0, 0, 1, 0, 0, 0), EndBlock()}});
  // The INSERTs above name their layers by number, so the order of adding matters: HIDDEN has to
  // become 1 and BLUE 2, next to the existing layer 0. Both layers have colour 5, so the colour 3
  // expected below can only come from the INSERT.
  int16_t hidden = drawing.AddLayer("HIDDEN", 5);
  ASSERT_EQ(drawing.AddLayer("BLUE", 5), 2);
  Display d(drawing);
  ASSERT_EQ(ZEBV_SetLayerStatus(d.grip(), hidden, 0), 1);
  EXPECT_EQ(ZEBV_SetLayerStatus(d.grip(), hidden, 0), 0);  // already so
  ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
  // Only the second INSERT draws, and the by-block line takes its colour 3.
  EXPECT_EQ(Output(), (Lines{"color 3", "color 3", "line 0,0 1,0"}));
}

TEST(Passes, BatchedPassesDrawWhatAFullPassDraws) {
  std::vector<Scripted> entities;
  for (int i = 0; i < 7; ++i) entities.push_back(Line(i, 0, i, 1));
  // The 2 x 2 array sits between plain lines, so small batches also break off inside a block and
  // between two cells, where the pass has to pick up its nested position again.
  entities.insert(entities.begin() + 3, Minsert(0, 2, 2));
  Drawing drawing(entities, {{Block(), Circle(0, 0, 1), Line(0, 0, 2, 2), EndBlock()}});
  Display d(drawing);
  ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
  const Lines full = Output();
  // Makes sure the comparison has something to compare: 7 lines and 4 cells of a circle and a line
  // are 15 shapes, and the colour outputs come on top.
  ASSERT_GT(full.size(), 20u);
  // 100 is more than the whole drawing holds, so that pass ends within its first calls. A finished
  // pass gives up its cursor, and the next count therefore starts again from the first entity.
  for (int n : {1, 2, 5, 100}) {
    Output().clear();
    int calls = 0;
    while (ZEBV_DisplayEntities(d.grip(), n)) ++calls;
    EXPECT_EQ(Output(), full) << n;
    EXPECT_EQ(d.object()->IncrementalCursor, nullptr);
    if (n == 1) {
      // Shows that the pass was really split up and not drawn whole by the first call.
      EXPECT_GT(calls, 10);
    }
  }
  // A count of 0 answers 0 and ends a running pass.
  ASSERT_EQ(ZEBV_DisplayEntities(d.grip(), 1), 1);
  EXPECT_EQ(ZEBV_DisplayEntities(d.grip(), 0), 0);
  EXPECT_EQ(d.object()->IncrementalCursor, nullptr);
}

TEST(Passes, ChosenBlockIsDrawnAlone) {
  Drawing drawing({Line(9, 9, 9, 9)}, {{Block(), Line(0, 0, 1, 0), EndBlock()}, {Block(), Line(2, 0, 3, 0), EndBlock()}});
  Display d(drawing);
  // Blocks count from 0, so this is the second one. The drawing's own line at (9, 9) must not
  // appear, in the full pass or in batches of 3.
  ASSERT_EQ(ZEBV_SetBlock(d.grip(), 1), 1);
  ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
  EXPECT_EQ(LinesOnly(), (Lines{"line 2,0 3,0"}));
  Output().clear();
  while (ZEBV_DisplayEntities(d.grip(), 3)) {
  }
  EXPECT_EQ(LinesOnly(), (Lines{"line 2,0 3,0"}));
  // A negative number is accepted and reads back as -1. The number 2 equals the block count, one
  // past the last block, and is refused with an error.
  EXPECT_EQ(ZEBV_SetBlock(d.grip(), -5), 1);
  EXPECT_EQ(ZEBV_GetBlock(d.grip()), -1);
  EXPECT_EQ(ZEBV_SetBlock(d.grip(), 2), 0);
  EXPECT_EQ(ZEB_GetError(d.grip()), kErrNoSuchEntry);
}

TEST(Passes, ProgressIsReportedOncePerIntervalAndNeverTwicePerRecord) {
  std::vector<Scripted> entities;
  for (int i = 0; i < 20; ++i) entities.push_back(Line(0, 0, 1, 1));
  Drawing drawing(entities);  // 320 bytes
  Display d(drawing);
  struct Case {
    // The number of reports wanted over the pass, not a distance. Here 320 bytes / 10 gives a
    // report each 32 bytes, or two records of 16. With 40 the distance of 8 bytes is shorter than
    // a record, so the 20 records limit the reports to 20.
    int32_t interval;
    std::vector<int32_t> steps;
  };
  const Case cases[] = {
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // every 32 bytes: every second record
      {40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},  // 8 bytes: once per record
      {0, {0}},                              // no division by 0: one report
  };
  for (const Case& c : cases) {
    g_progress.clear();
    ZEBV_SetProgressReport(d.grip(), RecordProgress, c.interval);
    ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
    EXPECT_EQ(g_progress, c.steps) << c.interval;
  }
}

TEST(Passes, AnEventHandlerAnsweringZeroStopsThePass) {
  Drawing drawing({Line(0, 0, 1, 1), Line(1, 1, 2, 2), Line(2, 2, 3, 3)});
  Display d(drawing);
  ZEBV_SetEventHandler(d.grip(), StopAt);
  struct Case {
    int stopAt;
    std::size_t lines;
  };
  // The handler is asked before an entity is drawn, so stopping at call n leaves n - 1 lines.
  for (Case c : {Case{1, 0}, Case{2, 1}, Case{3, 2}}) {
    g_events = 0;
    g_stopAt = c.stopAt;
    Output().clear();
    // The return value doesn't tell a stopped pass from a complete one; the Abort flag does.
    EXPECT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);  // also after an abort
    EXPECT_EQ(LinesOnly().size(), c.lines) << c.stopAt;
    EXPECT_EQ(d.context()->Abort, 1);
  }
  // Without a handler the next pass draws all three lines, and it clears the Abort flag left by
  // the last case.
  ZEBV_SetEventHandler(d.grip(), nullptr);
  Output().clear();
  ZEBV_DisplayDrawing(d.grip());
  EXPECT_EQ(LinesOnly().size(), 3u);
  EXPECT_EQ(d.context()->Abort, 0);
}

TEST(Passes, EntireInsertsDrawEveryCellThroughTheInterface) {
  Scripted array = Minsert(0, 2, 1);
  // The drawing has no entities of its own; the INSERT is handed in from outside. Each cell draws
  // block 0's line and then the nested block 1 at (0, 1), before the second cell repeats both 10
  // to the right.
  Drawing drawing({}, {{Block(), Line(0, 0, 1, 0), Insert(1, 0, 1), EndBlock()}, {Block(), Line(0, 0, 0, 0), EndBlock()}});
  Display d(drawing);
  Grip* e = zeb_NewEntityGrip(drawing.grip(), kEntityInsert, &array.record);
  ASSERT_EQ(ZEBV_DisplayEntireInsert(d.grip(), e), 1);
  EXPECT_EQ(LinesOnly(), (Lines{"line 0,0 1,0", "line 0,1 0,1", "line 10,0 11,0", "line 10,1 10,1"}));
  EXPECT_EQ(d.object()->Cursor->child, nullptr);  // every level ended
  EXPECT_EQ(zeb_InsertRecord(e)->body.Insert.Point.x, 0);  // the insertion point is written back
  // Changes the record held by the grip, not the local one it was made from. An array without
  // cells still counts as success, with no output.
  zeb_InsertRecord(e)->body.Insert.Columns = 0;
  Output().clear();
  EXPECT_EQ(ZEBV_DisplayEntireInsert(d.grip(), e), 1);
  EXPECT_TRUE(Output().empty());
  ZEB_ReleaseGrip(e);
}

TEST(Passes, ADisplayCursorOwnsItsDisplayObjectsAndRunningOutOfMemoryWhileMakingOneLeavesNothing) {
  const long before = MemTestLiveBlocks();
  EntityCursor* made = nullptr;
  // Each round lets the memory run out one allocation later, until the cursor gets made. The limit
  // of 8 keeps the loop from running on if it never succeeds.
  for (unsigned long n = 1; made == nullptr && n <= 8; ++n) {
    SCOPED_TRACE(n);
    MemTestFailAfter(n, 0);
    made = zebv_NewCursor();
    // Switched off before any check runs, so that later allocations don't fail as well.
    MemTestFailAfter(0, 0);
    if (made == nullptr) {
      // Whatever was allocated before the failure has to be given back, so the count of live
      // blocks returns to where it started.
      EXPECT_EQ(MemTestLiveBlocks(), before);
    }
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(zebv_IsGlyphMap(made->glyphMap), 1);
  EXPECT_NE(zebv_PolylineStateOf(made), nullptr);
  // Freeing the cursor has to free its glyph map and polyline state too, or the count below stays
  // above the starting value.
  zeb_FreeCursor(made);
  EXPECT_EQ(MemTestLiveBlocks(), before);
  // A cursor made for plain reading owns none of them.
  EntityCursor* plain = zeb_NewCursor();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->glyphMap, nullptr);
  EXPECT_EQ(zebv_PolylineStateOf(plain), nullptr);
  zeb_FreeCursor(plain);
  EXPECT_EQ(MemTestLiveBlocks(), before);
}
