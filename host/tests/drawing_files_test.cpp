// Drawings read into documents and written back through the drawing engine.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host_fixture.h"
#include "temp_folder.h"

using namespace hosttest;

namespace {

// Files hold angles in degrees while the entity views answer radians, so expected angles are
// written as a product: the arc's end angle of 90.0 in the file is 90 * kDegree, about 1.5708, in
// the document.
constexpr double kDegree = 0.01745329251988889;  // the engine's own degree

// A small drawing: two layers (one switched off), a block inserted by another block defined before
// it, one entity of every kind the host keeps,
// and a 3DFACE the host passes over.
const char* const kDrawing =
    "0\nSECTION\n2\nTABLES\n"
    "0\nTABLE\n2\nLAYER\n70\n2\n"
    "0\nLAYER\n2\n0\n70\n0\n62\n7\n"
    "0\nLAYER\n2\nWALLS\n70\n0\n62\n-3\n"
    "0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nBLOCKS\n"
    "0\nBLOCK\n8\n0\n2\nOUTER\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n"
    "0\nINSERT\n8\n0\n2\nPART\n10\n3.0\n20\n0.0\n30\n0.0\n"
    "0\nENDBLK\n8\n0\n"
    "0\nBLOCK\n8\n0\n2\nPART\n70\n0\n10\n1.0\n20\n2.0\n30\n0.0\n"
    "0\nCIRCLE\n8\n0\n10\n1.0\n20\n2.0\n30\n0.0\n40\n0.5\n"
    "0\nENDBLK\n8\n0\n"
    "0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nWALLS\n62\n1\n10\n1.0\n20\n2.0\n30\n3.0\n11\n4.0\n21\n5.0\n31\n6.0\n"
    "0\nCIRCLE\n8\n0\n10\n1.0\n20\n1.0\n30\n0.0\n40\n2.0\n"
    "0\nARC\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n3.0\n50\n0.0\n51\n90.0\n"
    "0\nTEXT\n8\n0\n10\n1.0\n20\n1.5\n30\n0.0\n40\n2.5\n1\nHello world\n50\n30.0\n"
    "0\nPOINT\n8\n0\n10\n5.0\n20\n5.0\n30\n0.0\n"
    "0\nSOLID\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n0.0\n31\n0.0\n"
    "12\n0.0\n22\n1.0\n32\n0.0\n13\n1.0\n23\n1.0\n33\n0.0\n"
    "0\n3DFACE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n0.0\n31\n0.0\n"
    "12\n1.0\n22\n1.0\n32\n0.0\n13\n0.0\n23\n1.0\n33\n0.0\n"
    "0\nPOLYLINE\n8\n0\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n70\n1\n"
    "0\nVERTEX\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n"
    "0\nVERTEX\n8\n0\n10\n2.0\n20\n0.0\n30\n0.0\n42\n0.5\n"
    "0\nVERTEX\n8\n0\n10\n2.0\n20\n2.0\n30\n0.0\n"
    "0\nSEQEND\n8\n0\n"
    "0\nINSERT\n8\nWALLS\n2\nOUTER\n10\n10.0\n20\n10.0\n30\n0.0\n41\n2.0\n42\n2.0\n43\n1.0\n50\n45.0\n"
    "0\nENDSEC\n0\nEOF\n";

// One expected entity as the host shows it. What points and numbers hold depends on the kind: a
// circle has its radius in numbers, an arc its radius and two angles, a text its height and
// rotation, and an insert keeps its scale factors as a second point.
struct Expected {
  const char* kind;
  std::vector<host::Point> points;
  std::vector<double> numbers;
  const char* text;
  const char* layer;
  int color;
};

// The rows stand in the order of the ENTITIES section, because ExpectDrawing compares by position.
// Colour 256 means by layer and is expected wherever the entity has no group 62; the line carries
// its own colour 1. The text's point appears twice since the file gives no separate alignment
// point. The solid keeps its corners in file order, (0,1) before (1,1). The 3DFACE has no row, so
// a host that began to keep it would fail on the count.
const Expected kExpected[] = {
    {"LINE", {{1, 2, 3}, {4, 5, 6}}, {}, "", "WALLS", 1},
    {"CIRCLE", {{1, 1, 0}}, {2}, "", "0", 256},
    {"ARC", {{0, 0, 0}}, {3, 0, 90 * kDegree}, "", "0", 256},
    {"TEXT", {{1, 1.5, 0}, {1, 1.5, 0}}, {2.5, 30 * kDegree}, "Hello world", "0", 256},
    {"POINT", {{5, 5, 0}}, {}, "", "0", 256},
    {"SOLID", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {}, "", "0", 256},
    {"POLYLINE", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, {}, "", "0", 256},
    {"INSERT", {{10, 10, 0}, {2, 2, 1}}, {45 * kDegree}, "OUTER", "WALLS", 256},
};

// Serves both the first reading and the reading of a saved copy, so one table proves both
// directions. A failed ASSERT leaves this helper but not the test that called it; the size checks
// stand before the loops because the loops index both sides by the same number.
void ExpectDrawing(const std::vector<host::EntityView>& got) {
  ASSERT_EQ(got.size(), std::size(kExpected));
  for (size_t i = 0; i < got.size(); ++i) {
    const Expected& want = kExpected[i];
    SCOPED_TRACE(want.kind);
    EXPECT_EQ(got[i].kind, want.kind);
    EXPECT_EQ(got[i].text, want.text);
    EXPECT_EQ(got[i].layer, want.layer);
    EXPECT_EQ(got[i].color, want.color);
    ASSERT_EQ(got[i].points.size(), want.points.size());
    // The tolerance leaves room for angles and coordinates that went through decimal text, and in
    // the case of angles through degrees and back.
    for (size_t p = 0; p < want.points.size(); ++p) {
      EXPECT_NEAR(got[i].points[p].x, want.points[p].x, 1e-9) << p;
      EXPECT_NEAR(got[i].points[p].y, want.points[p].y, 1e-9) << p;
      EXPECT_NEAR(got[i].points[p].z, want.points[p].z, 1e-9) << p;
    }
    ASSERT_EQ(got[i].numbers.size(), want.numbers.size());
    for (size_t n = 0; n < want.numbers.size(); ++n) EXPECT_NEAR(got[i].numbers[n], want.numbers[n], 1e-9) << n;
  }
}

// Adds a temporary folder to the host fixture. The folder must be declared before dir, which is
// initialised from it. The fixture already has one open document, number 1, so the first drawing a
// test opens becomes number 2.
struct DrawingFileTest : HostFixture {
  testsupport::TempFolder folder{"hostfiles"};
  std::string dir = folder.root();
  // The base must set up its host first. A fatal failure here keeps the test body from running, so
  // no test writes to paths that begin with an empty folder name.
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_FALSE(dir.empty());
  }
  std::string Write(const std::string& name, const std::string& text) { return folder.write(name, text); }
  // Looks a layer up by name in the document Doc() answers, which after OpenDrawing is the drawing
  // just read. The variant owns the string made for the key, so it is cleared once the lookup is
  // over; the returned wrapper keeps the layer.
  ILayer Layer(const char* name) {
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_BSTR;
    key.bstrVal = BstrFromText(name);
    ILayer layer(ILayers(Doc().GetLayers()).GetItem(key));
    VariantClear(&key);
    return layer;
  }
};

TEST_F(DrawingFileTest, OpensEveryKeptKindWithLayersAsANewActiveDocument) {
  std::string error;
  int n = host.OpenDrawing(Write("small.dxf", kDrawing), &error);
  // The number is 2 because the fixture's own document is 1; a failed opening would answer 0.
  ASSERT_EQ(n, 2) << error;
  EXPECT_EQ(host.ActiveDocument(), 2);
  EXPECT_EQ(CString(Doc().GetTitle()), "small.dxf");
  ExpectDrawing(host.Entities(n));
  EXPECT_TRUE(host.UndoJournal(n).empty()) << "reading a file is no undoable step";
  // A DXF layer that is switched off stores its colour negated: group 62 holds -3 for WALLS, which
  // must read as colour 3 with the layer off, not as a colour of -3.
  EXPECT_EQ(ILayer(Layer("WALLS")).GetColor(), 3);
  EXPECT_FALSE(ILayer(Layer("WALLS")).GetOn());
  EXPECT_TRUE(ILayer(Layer("0")).GetOn());
  // Both blocks must arrive although OUTER holds an insert of PART, which the file defines later;
  // a reader that resolved names while going through the blocks would miss it.
  EXPECT_EQ(IBlocks(Doc().GetBlocks()).GetCount(), 2);
}

// A justified text keeps its justification, alignment point, width factor and slant through a save,
// also where the alignment point is the insertion point; a text never given a width factor has none.
TEST_F(DrawingFileTest, JustifiedTextKeepsItsPlacementThroughASave) {
  {
    // The inner scope lets go of these wrappers before the save and frees the names text and plain
    // for use further down. The insertion and alignment points are deliberately equal here.
    IText text(Entities().AddText());
    IVector(text.GetInsertionPoint()).SetXYZ(1, 2, 0);
    IVector(text.GetAlignmentPoint()).SetXYZ(1, 2, 0);
    text.SetTextString("mid");
    text.SetHeight(2);
    text.SetWidthFactor(0.5);
    text.SetObliqueAngle(0.25);
    text.SetHorizontalAlignment(1);
    text.SetVerticalAlignment(2);
    IText plain(Entities().AddText());
    IVector(plain.GetInsertionPoint()).SetXYZ(5, 5, 0);
    plain.SetTextString("plain");
  }
  std::string error, saved = dir + "/text.dxf";
  ASSERT_TRUE(host.SaveDrawing(1, saved, &error)) << error;
  std::ifstream in(saved);
  std::string dxf((std::istreambuf_iterator<char>(in)), {});
  // Carriage returns are dropped so that the searches below, which look for bare line feeds, match
  // whichever line end the writer used.
  std::erase(dxf, '\r');
  int again = host.OpenDrawing(saved, &error);
  ASSERT_NE(again, 0) << error;
  // Opening made the saved copy the active drawing, so Entities() now answers its entities and no
  // longer those of document 1. The first item is the first text added.
  IText text(Entities().GetItem(Index(1)));
  EXPECT_EQ(text.GetHorizontalAlignment(), 1);
  EXPECT_EQ(text.GetVerticalAlignment(), 2);
  EXPECT_NEAR(text.GetObliqueAngle(), 0.25, 1e-7);  // kept in degrees by the file
  IVector align(text.GetAlignmentPoint());
  EXPECT_EQ(align.GetX(), 1);
  EXPECT_EQ(align.GetY(), 2);
  auto drawn = host.Entities(again);
  ASSERT_EQ(drawn.size(), 2u);
  // Width factor 0.5 is written as the text's x scale (group 41), the plain text has none.
  size_t mid = dxf.find("\nmid\n"), plain = dxf.find("\nplain\n");
  ASSERT_NE(mid, std::string::npos);
  ASSERT_NE(plain, std::string::npos);
  // The file is cut at the plain text's string. The first part holds the groups of the justified
  // text, the second begins inside the plain text. Codes are padded to three places in the file,
  // which is why the patterns have a space before 41 and 11.
  std::string first = dxf.substr(0, plain), second = dxf.substr(plain);
  EXPECT_NE(first.find("\n 41\n0.5"), std::string::npos) << first;
  // Group 11 is the x of the alignment point. It has to be written even though it equals the
  // insertion point, or the justification would have no point to refer to.
  EXPECT_NE(first.find("\n 11\n1.0"), std::string::npos) << first;
  // The search stops at the next group 0, where the following record starts, so a 41 belonging to
  // something later in the file cannot be mistaken for the plain text's.
  EXPECT_EQ(second.substr(0, second.find("\n  0\n")).find("\n 41\n"), std::string::npos) << second;
}

TEST_F(DrawingFileTest, AJustifiedTextGivenOnlyItsAlignmentPointIsSavedStartingThere) {
  {
    // The insertion point is never set. The save has to take the start from the alignment point
    // (3, 4), otherwise the text would be read back as starting somewhere else.
    IText text(Entities().AddText());
    IVector(text.GetAlignmentPoint()).SetXYZ(3, 4, 0);
    text.SetTextString("centred");
    text.SetHorizontalAlignment(1);
    text.SetVerticalAlignment(2);
  }
  std::string error, saved = dir + "/justified.dxf";
  ASSERT_TRUE(host.SaveDrawing(1, saved, &error)) << error;
  int again = host.OpenDrawing(saved, &error);
  ASSERT_NE(again, 0) << error;
  auto drawn = host.Entities(again);
  ASSERT_EQ(drawn.size(), 1u);
  // In a text's view the first point is the start and the second the alignment point; both must
  // come back as the point that was given.
  EXPECT_EQ(drawn[0].points[0].x, 3);  // the start
  EXPECT_EQ(drawn[0].points[0].y, 4);
  EXPECT_EQ(drawn[0].points[1].x, 3);  // the alignment point
}

TEST_F(DrawingFileTest, SavedDrawingReadsBackTheSame) {
  std::string error;
  int first = host.OpenDrawing(Write("small.dxf", kDrawing), &error);
  ASSERT_NE(first, 0) << error;
  std::string saved = dir + "/saved.dxf";
  ASSERT_TRUE(host.SaveDrawing(first, saved, &error)) << error;
  // The target's name with ".saving" added must not remain after a save that succeeded, just as it
  // must not after one that failed.
  EXPECT_FALSE(std::filesystem::exists(saved + ".saving"));
  int again = host.OpenDrawing(saved, &error);
  ASSERT_NE(again, 0) << error;
  // The copy is held against the same table as the original, so a value lost or changed by either
  // the writer or the reader shows up here.
  ExpectDrawing(host.Entities(again));
  EXPECT_EQ(ILayer(Layer("WALLS")).GetColor(), 3);
  EXPECT_FALSE(ILayer(Layer("WALLS")).GetOn());
}

// Anonymous blocks are numbered afresh when written ("*U7" may become "*U0", and "*U0" then another
// number): each insert names its block as the file came to call it.
TEST_F(DrawingFileTest, InsertsOfAnonymousBlocksFollowTheirRenumberedBlocks) {
  // The inserts name the blocks in the opposite order to their definitions, and the two blocks
  // hold different kinds of entity. If the inserts kept stale names or took their blocks by
  // position, the kinds would come out swapped or unknown.
  const std::string drawing =
      "0\nSECTION\n2\nBLOCKS\n"
      "0\nBLOCK\n8\n0\n2\n*U0\n70\n1\n10\n0.0\n20\n0.0\n30\n0.0\n"
      "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n0.0\n31\n0.0\n"
      "0\nENDBLK\n8\n0\n"
      "0\nBLOCK\n8\n0\n2\n*U7\n70\n1\n10\n0.0\n20\n0.0\n30\n0.0\n"
      "0\nCIRCLE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n1.0\n"
      "0\nENDBLK\n8\n0\n"
      "0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n"
      "0\nINSERT\n8\n0\n2\n*U7\n10\n1.0\n20\n1.0\n30\n0.0\n"
      "0\nINSERT\n8\n0\n2\n*U0\n10\n2.0\n20\n2.0\n30\n0.0\n"
      "0\nENDSEC\n0\nEOF\n";
  std::string error;
  int first = host.OpenDrawing(Write("anonymous.dxf", drawing), &error);
  ASSERT_NE(first, 0) << error;
  std::string saved = dir + "/saved.dxf";
  ASSERT_TRUE(host.SaveDrawing(first, saved, &error)) << error;
  int again = host.OpenDrawing(saved, &error);
  ASSERT_NE(again, 0) << error;
  auto e = host.Entities(again);
  ASSERT_EQ(e.size(), 2u);
  // Each insert still shows its own block: the circle's, then the line's. The file's blocks as
  // name -> the type of their first entity, from its groups.
  std::ifstream in(saved);
  // DXF text is a run of line pairs, a group code and then its value. Blank lines are kept as
  // empty strings, since dropping one would shift every later pair.
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // For " 41\r" the ends are 1 and 2, giving "41". A line of spaces has no first character and
    // becomes empty. A lone "\r" gives from 0 and to npos, and npos + 1 wraps to 0, so the length
    // is 0 and the result is empty too.
    const size_t from = line.find_first_not_of(' '), to = line.find_last_not_of(" \r");
    lines.push_back(from == std::string::npos ? "" : line.substr(from, to + 1 - from));
  }
  std::map<std::string, std::string> firstInBlock;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    // Codes stand at even positions and values at odd ones. Comparing the pair keeps a value that
    // happens to read "BLOCK" under another code from being taken for the start of a block.
    if (lines[i] != "0" || lines[i + 1] != "BLOCK") continue;
    std::string name;
    size_t j = i + 2;
    // Walks the block's own groups up to the next group 0, picking up the name from group 2 on the
    // way. The value at that stop is the type of the first record in the block: for the first
    // block of the drawing above it is LINE, and an empty block would give ENDBLK.
    for (; j + 1 < lines.size() && lines[j] != "0"; j += 2)
      if (lines[j] == "2") name = lines[j + 1];
    if (j + 1 < lines.size()) firstInBlock[name] = lines[j + 1];
  }
  std::vector<std::string> kinds;
  // An insert whose name is not among the file's blocks turns into "?", so the comparison fails
  // with a readable value instead of an empty one.
  for (const auto& insert : e) kinds.push_back(firstInBlock.count(insert.text) ? firstInBlock[insert.text] : "?");
  EXPECT_EQ(kinds, (std::vector<std::string>{"CIRCLE", "LINE"}));
}

// A dimension made without a picture is saved naming no block, not the file's first block (which a
// reader would then draw as the dimension, at the dimension's block placement).
TEST_F(DrawingFileTest, ADimensionWithoutAPictureIsSavedNamingNoBlock) {
  std::string error;
  int first = host.OpenDrawing(Write("small.dxf", kDrawing), &error);
  ASSERT_NE(first, 0) << error;
  // The dimension goes into the active drawing, which is the one just opened. That drawing already
  // has blocks, so there is a first block that could wrongly be named.
  ASSERT_TRUE(host.DrawDimension({30, -25, 0}, {32, -25, 0}, 0));
  std::string saved = dir + "/saved.dxf";
  ASSERT_TRUE(host.SaveDrawing(first, saved, &error)) << error;
  int again = host.OpenDrawing(saved, &error);
  ASSERT_NE(again, 0) << error;
  auto e = host.Entities(again);
  // The dimension was added last and is expected last, after all the entities of the small
  // drawing.
  ASSERT_EQ(e.size(), std::size(kExpected) + 1);
  EXPECT_EQ(e.back().kind, "DIMENSION");
  // For a dimension, as for an insert, text carries the block name, so an empty text means that it
  // names none.
  EXPECT_EQ(e.back().text, "");
  // The insert just before it still names its block, which shows that the empty name belongs to
  // the dimension and was not applied to block references in general.
  EXPECT_EQ(e[e.size() - 2].text, "OUTER");
}

TEST_F(DrawingFileTest, EntitiesMadeInTheHostAreSaved) {
  // Nothing is opened first: the line goes into the fixture's document 1, which did not come from
  // a file, and is then saved by that number.
  ILine line(Entities().AddLine());
  IVector(line.GetStartPoint()).SetXYZ(1, 2, 0);
  IVector(line.GetEndPoint()).SetXYZ(3, 4, 0);
  line.SetColor(5);
  std::string error, path = dir + "/made.dxf";
  ASSERT_TRUE(host.SaveDrawing(1, path, &error)) << error;
  int n = host.OpenDrawing(path, &error);
  ASSERT_NE(n, 0) << error;
  auto e = host.Entities(n);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, "LINE");
  EXPECT_EQ(e[0].color, 5);
  // The second point is the line's end, set through the vector that GetEndPoint answered.
  EXPECT_EQ(e[0].points[1].y, 4);
}

// Each VERTEX's groups in a saved DXF file, values trimmed.
std::vector<std::map<int, std::string>> VertexGroups(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::map<int, std::string>> vertices;
  // Points into the vector, whose elements may move when it grows. That does no harm because each
  // group 0 sets the pointer anew, to the element just added or to null, before it is used again.
  std::map<int, std::string>* current = nullptr;
  // For a blank value find_last_not_of gives npos, and npos + 1 is 0, so everything is erased;
  // std::min then keeps the start within the empty string.
  auto trim = [](std::string t) {
    t.erase(t.find_last_not_of(" \r") + 1);
    return t.substr(std::min(t.size(), t.find_first_not_of(' ')));
  };
  // Takes two lines a step, a code and its value, and ends when either is missing. The code needs
  // no trimming, as std::stoi skips leading spaces and stops at a carriage return.
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
    int c = std::stoi(code);
    // Any record other than a VERTEX ends the collecting, so the groups of a SEQEND or of the next
    // entity are not counted as the last vertex's.
    if (c == 0) current = trim(value) == "VERTEX" ? &vertices.emplace_back() : nullptr;
    if (current) (*current)[c] = trim(value);
  }
  return vertices;
}

// Each vertex is written with its own colour, bulge and layer (the layer current when its polyline was
// made), also once the drawing was read back and saved again.
TEST_F(DrawingFileTest, PolylineVerticesKeepTheirColourBulgeAndLayerThroughSaves) {
  ILayers layers(Doc().GetLayers());
  // The layer must be current before the polyline is made, because the vertices take their layer
  // at that moment.
  layers.SetCurrent(ILayer(layers.Add("WALLS")));
  {
    // The argument is the number of vertices and items count from 1, so item 2 is the last. The
    // first vertex is left as made, to compare with.
    IPolyline poly(Entities().AddPolyline(2));
    IVertices vertices(poly.GetVertices());
    IVertex second(vertices.GetItem(2));
    second.SetColor(3);
    second.SetBulge(0.5);
    IVector(second.GetLocation()).SetXY(2, 0);
  }
  std::string error, path = dir + "/vertices.dxf", again = dir + "/again.dxf";
  ASSERT_TRUE(host.SaveDrawing(1, path, &error)) << error;
  int n = host.OpenDrawing(path, &error);
  ASSERT_NE(n, 0) << error;
  // Saving the document that was read back shows that reading keeps the vertex values too; the
  // first file alone would prove just the writing.
  ASSERT_TRUE(host.SaveDrawing(n, again, &error)) << error;
  for (const std::string& file : {path, again}) {
    SCOPED_TRACE(file);
    auto vertices = VertexGroups(file);
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices[0][8], "WALLS");
    EXPECT_EQ(vertices[1][8], "WALLS");
    // Asked with count because indexing the map would add an empty entry for 62 and hide that the
    // group is missing.
    EXPECT_EQ(vertices[0].count(62), 0u) << "colour by layer";
    EXPECT_EQ(vertices[1][62], "3");
    EXPECT_EQ(std::stod(vertices[1][42]), 0.5);
    EXPECT_EQ(std::stod(vertices[1][10]), 2);
  }
}

TEST_F(DrawingFileTest, FailuresAnswerWhyAndChangeNothing) {
  std::string error;
  EXPECT_EQ(host.OpenDrawing(dir + "/absent.dxf", &error), 0);
  EXPECT_NE(error.find("absent.dxf"), std::string::npos) << error;
  // The file is well-formed up to a coordinate that is no number, so the failure comes in the
  // middle of an entity, when reading is already under way.
  EXPECT_EQ(host.OpenDrawing(Write("junk.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n"), &error), 0);
  EXPECT_EQ(host.DocumentCount(), 1) << "a drawing that cannot be read leaves no document";
  EXPECT_FALSE(host.SaveDrawing(1, dir + "/no/such/folder/out.dxf", &error));
  EXPECT_NE(error.find("out.dxf"), std::string::npos) << error;
  // There is no document 7. The answer must be false and, as the next check shows, no file may be
  // created at the target.
  EXPECT_FALSE(host.SaveDrawing(7, dir + "/out.dxf", &error));
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.dxf"));

  // A save that fails half-way (an insert of a block the drawing lacks) leaves the old file whole.
  std::string out = dir + "/out.dxf";
  ILine(Entities().AddLine());
  // This good save sets the contents that the failing one must preserve.
  ASSERT_TRUE(host.SaveDrawing(1, out, &error)) << error;
  std::stringstream before;
  before << std::ifstream(out).rdbuf();
  // The insert is accepted into the drawing although no block has that name; the missing block
  // makes the save fail later.
  IInsert(Entities().AddInsert("NOBLOCK"));
  EXPECT_FALSE(host.SaveDrawing(1, out, &error));
  EXPECT_NE(error.find("INSERT"), std::string::npos) << error;
  std::stringstream after;
  after << std::ifstream(out).rdbuf();
  // The bytes are compared as a whole, so even a partly rewritten file would be noticed.
  EXPECT_EQ(after.str(), before.str());
  EXPECT_FALSE(std::filesystem::exists(out + ".saving"));
}

// A real drawing and its DWG twin read into the same entities.
TEST_F(DrawingFileTest, RealSampleAndItsDwgTwinGiveTheSameEntities) {
  // The base ends with the dot, so adding "dxf" or "dwg" gives the two files.
  const std::string base = std::string(ZEB_FIXTURES) + "/dwg-samples/ac1009-entities-2d.";
  std::string error;
  int dxf = host.OpenDrawing(base + "dxf", &error);
  ASSERT_NE(dxf, 0) << error;
  int dwg = host.OpenDrawing(base + "dwg", &error);
  ASSERT_NE(dwg, 0) << error;
  auto a = host.Entities(dxf), b = host.Entities(dwg);
  // Two drawings that both came out empty would otherwise agree and pass.
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].kind + " #" + std::to_string(i));
    EXPECT_EQ(a[i].kind, b[i].kind);
    EXPECT_EQ(a[i].layer, b[i].layer);
    ASSERT_EQ(a[i].points.size(), b[i].points.size());
    for (size_t p = 0; p < a[i].points.size(); ++p) {
      EXPECT_NEAR(a[i].points[p].x, b[i].points[p].x, 1e-6);
      EXPECT_NEAR(a[i].points[p].y, b[i].points[p].y, 1e-6);
    }
  }
}

TEST_F(DrawingFileTest, ScriptOpensAndSavesTheActiveDrawing) {
  const std::string sample = std::string(ZEB_FIXTURES) + "/dwg-samples/ac1009-entities-2d.dwg";
  std::string out;
  EXPECT_TRUE(host::RunScript(host,
                              "open " + sample + "\nexpect-entities 10\nsave " + dir + "/copy.dxf\n" +
                                  "open " + dir + "/copy.dxf\nexpect-entities 10\n",
                              &out))
      << out;
  // The fixture's document, the sample and the copy. The save command acts on the active drawing,
  // so the copy is taken from the sample.
  EXPECT_EQ(host.DocumentCount(), 3);
}

// Scripts written with CR LF line ends run as they read; a save refuses to replace a read-only file
// (as the engine's own save does) and leaves it and its mode alone.
TEST_F(DrawingFileTest, ScriptsWithCrLfRunAndASaveLeavesAReadOnlyFileAlone) {
  const std::string sample = std::string(ZEB_FIXTURES) + "/dwg-samples/ac1009-entities-2d.dwg";
  const std::string locked = Write("locked.dxf", "old contents\n");
  // The file is written first and locked afterwards. This replaces the whole mode, leaving read
  // permission for the owner alone, and the check at the end expects exactly that.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
  std::string out;
  EXPECT_TRUE(host::RunScript(host, "open " + sample + "\r\nexpect-entities 10\r\nsave " + dir + "/copy.dxf\r\n", &out))
      << out;
  // A carriage return left at the end of the line would have become part of the path, and the file
  // would not be found under this name.
  EXPECT_TRUE(std::filesystem::exists(dir + "/copy.dxf"));
  out.clear();
  EXPECT_FALSE(host::RunScript(host, "save " + locked + "\r\n", &out));
  EXPECT_NE(out.find("line 1: save failed"), std::string::npos) << out;
  std::stringstream kept;
  kept << std::ifstream(locked).rdbuf();
  EXPECT_EQ(kept.str(), "old contents\n");
  EXPECT_EQ(std::filesystem::status(locked).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read);
  // A directory is listed in no set order, so the names are sorted before they are compared.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"copy.dxf", "locked.dxf"}));  // no spool or part left
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// The runner shows all of its report, also what follows a NUL byte in it.
TEST_F(DrawingFileTest, TheRunnerShowsWhatFollowsANul) {
  // The length is given because the string would otherwise end at the NUL: ab, NUL, cd, line feed,
  // zz, line feed make 9 bytes.
  const std::string script = Write("nul.txt", std::string("ab\0cd\nzz\n", 9));
  FILE* run = popen((std::string(HOSTRUN) + " " + script + " 2>&1").c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string shown;
  char buffer[256];
  // Appends by count and not as a C string, so a NUL in the output does not cut off what the test
  // wants to see.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, run)) > 0;) shown.append(buffer, n);
  EXPECT_EQ(WEXITSTATUS(pclose(run)), 1);
  EXPECT_NE(shown.find("line 2: zz failed"), std::string::npos) << shown;
}

}  // namespace
