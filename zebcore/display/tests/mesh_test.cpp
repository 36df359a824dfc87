// Polygon meshes and polyface meshes, record by record through the display's cursor: the lines of
// the net, closing in either direction, faces with invisible edges, rows that outgrow their
// arrays, and memory that runs out.
#include <gtest/gtest.h>

#include <smartheap.h>

#include "display_fixture.h"
#include "errors.h"
#include "polylines.h"

using namespace dtest;

namespace {

EntityRecord MeshHead(uint16_t flags, int16_t rowCount, int16_t columnCount) {
  EntityRecord r = Common();
  PolylineBody& p = r.body.Polyline;
  p.PolylineFlags = flags;
  p.RowCount = rowCount;
  p.ColumnCount = columnCount;
  p.Normal = {0, 0, 1};
  return r;
}

EntityRecord MeshVertex(double x, double y, uint16_t flags = 64) {
  EntityRecord r = Common();
  r.body.Vertex.Point = {x, y, 0};
  r.body.Vertex.VertexFlags = flags;
  return r;
}

// A face record as DXF files give it (flag 128 without 64); corners counted from 1.
EntityRecord Face(int16_t c1, int16_t c2, int16_t c3, int16_t c4) {
  EntityRecord r = Common();
  r.body.Vertex.VertexFlags = 128;
  r.body.Vertex.Corner1 = c1, r.body.Vertex.Corner2 = c2, r.body.Vertex.Corner3 = c3, r.body.Vertex.Corner4 = c4;
  return r;
}

std::vector<std::string> Drawn() {
  std::vector<std::string> lines;
  for (const std::string& s : Output())
    if (s.rfind("line", 0) == 0) lines.push_back(s);
  return lines;
}

// Feeds records to the renderer through the display's own cursor.
class Feed {
 public:
  Feed() : drawing_({}), display_(drawing_) {}
  int16_t operator()(int type, EntityRecord r) {
    EntityCursor* k = display_.object()->Cursor;
    k->type = static_cast<int16_t>(type);
    *k->record = r;
    return zebv_DrawEntity(display_.context(), k);
  }
  PolylineState* state() { return display_.object()->Cursor->polylineState; }

 private:
  Drawing drawing_;
  Display display_;
};

// A polygon mesh of `rows` rows of `length` vertices, vertex (i, j) at (j, i).
void FeedMesh(Feed& feed, uint16_t flags, int16_t length, int16_t rows) {
  ASSERT_EQ(feed(kEntityPolyline, MeshHead(16 | flags, length, rows)), 1);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < length; ++j) ASSERT_EQ(feed(kEntityVertex, MeshVertex(j, i)), 1);
  EXPECT_EQ(feed(kEntitySeqend, Common()), 1);
}

class MemoryFailures : public ::testing::Test {
 protected:
  void TearDown() override { MemTestFailAfter(0, 0); }
};

}  // namespace

TEST(Meshes, APolygonMeshDrawsItsRowsAndColumnsAndClosesEitherWay) {
  // RowCount is the length of a row, ColumnCount the number of rows: 3 rows of 4 vertices.
  struct Case {
    const char* name;
    uint16_t flags;
    int lines;
  };
  const Case cases[] = {{"open", 0, 3 * 3 + 4 * 2}, {"closedM", 1, 17 + 4}, {"closedN", 32, 17 + 3},
                        {"closedBoth", 33, 17 + 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feed feed;
    FeedMesh(feed, c.flags, 4, 3);
    EXPECT_EQ(Count("line"), c.lines);
    EXPECT_EQ(feed.state()->kind, 0);
    EXPECT_EQ(feed.state()->mesh.rows[0], nullptr);
  }
  // The lines of the first and last vertices of a closed mesh.
  Feed feed;
  FeedMesh(feed, 33, 4, 3);
  const std::vector<std::string> out = Drawn();
  EXPECT_NE(std::find(out.begin(), out.end(), "line 3,0 0,0"), out.end());  // row 0 closed in N
  EXPECT_NE(std::find(out.begin(), out.end(), "line 0,0 0,2"), out.end());  // column 0 closed in M
}

TEST(Meshes, AVertexBeyondTheGridEndsTheMeshWithError28) {
  Feed feed;
  ASSERT_EQ(feed(kEntityPolyline, MeshHead(16, 2, 2)), 1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(feed(kEntityVertex, MeshVertex(i % 2, i / 2)), 1);
  zeb_SetGlobalError(0);
  EXPECT_EQ(feed(kEntityVertex, MeshVertex(5, 5)), 0);
  EXPECT_EQ(zeb_GetGlobalError(), kErrMeshVertex);
  EXPECT_EQ(Count("line"), 4);  // what was drawn before stays drawn
  EXPECT_EQ(feed(kEntityVertex, MeshVertex(6, 6)), 1);
  EXPECT_EQ(Count("line"), 4);
  EXPECT_EQ(feed.state()->mesh.rows[0], nullptr);
}

TEST(Meshes, CountsOfZeroOrLessDrawNothing) {
  const int16_t counts[][2] = {{0, 3}, {3, 0}, {-5, 3}, {3, -32768}};
  for (auto& c : counts) {
    SCOPED_TRACE(std::to_string(c[0]) + "x" + std::to_string(c[1]));
    Feed feed;
    ASSERT_EQ(feed(kEntityPolyline, MeshHead(16, c[0], c[1])), 1);
    zeb_SetGlobalError(0);
    EXPECT_EQ(feed(kEntityVertex, MeshVertex(0, 0)), 0);  // already beyond an empty grid
    EXPECT_EQ(zeb_GetGlobalError(), kErrMeshVertex);
    EXPECT_EQ(feed(kEntitySeqend, Common()), 1);
    EXPECT_EQ(Count("line"), 0);
  }
  // A polyface mesh with a negative vertex count stores nothing; its faces draw nothing.
  Feed feed;
  ASSERT_EQ(feed(kEntityPolyline, MeshHead(64, 1, -4)), 1);
  EXPECT_EQ(feed(kEntityVertex, MeshVertex(0, 0, 192)), 1);
  EXPECT_EQ(feed(kEntityVertex, Face(1, 1, 1, 0)), 1);
  EXPECT_EQ(Count("line"), 0);
}

TEST(Meshes, ASmoothedMeshIsSizedByItsDensitiesAndSkipsItsFramePoints) {
  Feed feed;
  EntityRecord head = MeshHead(16 | 4, 9, 9);
  head.body.Polyline.RowDensity = 3;
  head.body.Polyline.ColumnDensity = 2;
  ASSERT_EQ(feed(kEntityPolyline, head), 1);
  EXPECT_EQ(feed(kEntityVertex, MeshVertex(50, 50, 16 | 64)), 1);  // frame point: not stored
  for (int i = 0; i < 6; ++i) ASSERT_EQ(feed(kEntityVertex, MeshVertex(i % 3, i / 3)), 1);
  EXPECT_EQ(Count("line"), 2 * 2 + 3);
  EXPECT_EQ(feed(kEntityVertex, MeshVertex(9, 9)), 0);  // the grid is 3 x 2
}

TEST(Meshes, PolyfaceFacesDrawTheirVisibleEdges) {
  struct Case {
    const char* name;
    int16_t c1, c2, c3, c4;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"quad", 1, 2, 3, 4, {"line 0,0 1,0", "line 1,1 1,0", "line 1,1 0,1", "line 0,1 0,0"}},
      {"triangle", 1, 2, 3, 0, {"line 0,0 1,0", "line 1,1 1,0", "line 1,1 0,0"}},
      {"secondEdgeHidden", 1, -2, 3, 4, {"line 0,0 1,0", "line 1,1 0,1", "line 0,1 0,0"}},
      {"allHidden", -1, -2, -3, -4, {}},
      {"unknownVertex", 1, 2, 9, 4, {"line 0,0 1,0", "line 0,1 0,0"}},
      {"mostNegativeCorner", 1, -32768, 3, 4, {"line 1,1 0,1", "line 0,1 0,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feed feed;
    ASSERT_EQ(feed(kEntityPolyline, MeshHead(64, 1, 4)), 1);
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (auto& p : corners) ASSERT_EQ(feed(kEntityVertex, MeshVertex(p[0], p[1], 192)), 1);
    EXPECT_EQ(feed(kEntityVertex, Face(c.c1, c.c2, c.c3, c.c4)), 1);
    EXPECT_EQ(Drawn(), c.lines);
    EXPECT_EQ(feed(kEntitySeqend, Common()), 1);
  }
}

TEST(Meshes, PolyfaceRowsNeverOverrunTheirArrays) {
  // No vertex count: rows of 600, three rows, then error 2.
  Feed feed;
  ASSERT_EQ(feed(kEntityPolyline, MeshHead(64, 1, 0)), 1);
  for (int i = 0; i < 1800; ++i) ASSERT_EQ(feed(kEntityVertex, MeshVertex(i, 0, 192)), 1) << i;
  zeb_SetGlobalError(0);
  EXPECT_EQ(feed(kEntityVertex, MeshVertex(0, 0, 192)), 0);
  EXPECT_EQ(zeb_GetGlobalError(), kErrNoMemory);
  EXPECT_EQ(feed.state()->kind, 0);

  // Rows longer than 600 vertices: rows 1 and 2 are made as long as the row.
  Feed longRows;
  ASSERT_EQ(longRows(kEntityPolyline, MeshHead(64, 1, 900)), 1);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(longRows(kEntityVertex, MeshVertex(i, 1, 192)), 1) << i;
  EXPECT_EQ(longRows(kEntityVertex, Face(1, 1999, 2000, 0)), 1);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"line 0,1 1998,1", "line 1999,1 1998,1", "line 1999,1 0,1"}));
}

TEST_F(MemoryFailures, MeshArraysThatCannotBeMadeRaiseError2AndLeakNothing) {
  for (unsigned n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    Feed feed;
    feed(kEntityLine, Line(0, 0, 1, 1).record);  // the layer facts are read before memory runs out
    const long live = MemTestLiveBlocks();
    zeb_SetGlobalError(0);
    MemTestFailAfter(n, 0);
    EXPECT_EQ(feed(kEntityPolyline, MeshHead(16, 4, 3)), 0);
    MemTestFailAfter(0, 0);
    EXPECT_EQ(zeb_GetGlobalError(), kErrNoMemory);
    EXPECT_EQ(MemTestLiveBlocks(), live);
    EXPECT_EQ(feed(kEntityVertex, MeshVertex(0, 0)), 2);  // no arrays: the vertices are skipped
    EXPECT_EQ(feed(kEntitySeqend, Common()), 1);
    // The display goes on with the next entity.
    EXPECT_EQ(feed(kEntityLine, Line(0, 0, 1, 1).record), 1);
    EXPECT_EQ(Output().back(), "line 0,0 1,1");
  }
}

TEST_F(MemoryFailures, APolyfaceMeshAsksAgainForItsFirstRowAndFailsOnlyWithoutAnyMemory) {
  Feed feed;
  feed(kEntityLine, Line(0, 0, 1, 1).record);  // the layer facts are read before memory runs out
  zeb_SetGlobalError(0);
  MemTestFailAfter(1, 0);
  ASSERT_EQ(feed(kEntityPolyline, MeshHead(64, 1, 4)), 1);
  EXPECT_EQ(zeb_GetGlobalError(), 0);
  EXPECT_EQ(feed(kEntitySeqend, Common()), 1);
  const long live = MemTestLiveBlocks();
  MemTestFailAfter(1, 1);
  EXPECT_EQ(feed(kEntityPolyline, MeshHead(64, 1, 4)), 0);
  MemTestFailAfter(0, 0);
  EXPECT_EQ(zeb_GetGlobalError(), kErrNoMemory);
  EXPECT_EQ(MemTestLiveBlocks(), live);
  EXPECT_EQ(feed(kEntityVertex, MeshVertex(0, 0, 192)), 2);
}

TEST_F(MemoryFailures, APolyfaceRowThatCannotBeMadeEndsTheMeshWithError2) {
  Feed feed;
  ASSERT_EQ(feed(kEntityPolyline, MeshHead(64, 1, 1)), 1);  // rows of 2 vertices
  ASSERT_EQ(feed(kEntityVertex, MeshVertex(0, 0, 192)), 1);
  ASSERT_EQ(feed(kEntityVertex, MeshVertex(1, 0, 192)), 1);
  zeb_SetGlobalError(0);
  MemTestFailAfter(1, 1);
  EXPECT_EQ(feed(kEntityVertex, MeshVertex(2, 0, 192)), 0);
  MemTestFailAfter(0, 0);
  EXPECT_EQ(zeb_GetGlobalError(), kErrNoMemory);
  EXPECT_EQ(feed.state()->kind, 0);
  EXPECT_EQ(feed.state()->mesh.rows[0], nullptr);
  EXPECT_EQ(feed(kEntityVertex, Face(1, 2, 0, 0)), 1);  // the rest of the mesh draws nothing
  EXPECT_TRUE(Drawn().empty());
}
