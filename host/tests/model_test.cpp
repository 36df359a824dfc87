// The host's object model as a client sees it through the wrappers.
#include <cmath>

#include "host_fixture.h"

using namespace hosttest;

namespace {

using ModelTest = HostFixture;

// A vector answered by a getter stays tied to its entity, so writing to it moves the entity with
// no setter call. A vector handed to a setter is copied, and later changes to it do not reach the
// entity.
TEST_F(ModelTest, PointGettersAreBoundAndSettersCopy) {
  ILine line(Entities().AddLine());
  IVector start(line.GetStartPoint());
  start.SetXY(1, 2);
  IVector(line.GetEndPoint()).SetXYZ(3, 4, 5);
  ICircle circle(Entities().AddCircle());
  IVector centre(Vec(7, 8));
  circle.SetCenter(centre);
  centre.SetX(100);  // the circle keeps the value it was given
  circle.SetRadius(2);

  auto e = host.Entities(1);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].kind, "LINE");
  EXPECT_EQ(e[0].points[0].x, 1);
  EXPECT_EQ(e[0].points[0].y, 2);
  EXPECT_EQ(e[0].points[1].z, 5);
  EXPECT_EQ(e[1].points[0].x, 7);
  EXPECT_EQ(IVector(circle.GetCenter()).GetX(), 7);
  EXPECT_EQ(e[1].numbers[0], 2);
  // The vector taken before the changes still reads the line's start.
  EXPECT_EQ(start.GetY(), 2);
}

// The added entities are wrapped in temporaries that are released at once; they stay in the
// drawing and are fetched again by position.
TEST_F(ModelTest, EntitiesAnswerTheirOwnRowsAndTheSharedOnes) {
  IEntities entities = Entities();
  ILine(entities.AddLine());
  IArc(entities.AddArc());
  IText(entities.AddText());
  struct Case {
    SHORT index, type;
  } cases[] = {{1, 0}, {2, 5}, {3, 4}};
  ASSERT_EQ(entities.GetCount(), 3);
  for (auto c : cases) {
    // Index packs the position as a VT_BOOL, as the journal test shows, and the host reads its
    // payload as a plain number, so 2 and 3 pick the second and third entity and do not collapse
    // into true.
    IEntity e(entities.GetItem(Index(c.index)));
    EXPECT_EQ(e.GetType(), c.type);
    EXPECT_EQ(e.GetColor(), 256);
    EXPECT_EQ(CString(ILayer(e.GetLayer()).GetName()), "0");
  }
  // DISPID 0x1 is the arc's centre but the vector's x: each object answers by its own interface.
  IArc arc(entities.GetItem(Index(2)));
  arc.SetRadius(2);
  arc.SetStartAngle(0);
  arc.SetEndAngle(M_PI / 2);
  // A quarter turn at radius 2 has length 2 * pi / 2 = pi, and it ends at (0, 2).
  EXPECT_NEAR(arc.GetArcLength(), M_PI, 1e-12);
  EXPECT_NEAR(IVector(arc.GetEndPoint()).GetY(), 2, 1e-12);
  IText text(entities.GetLast());
  text.SetTextString("Hello");
  text.SetColor(3);
  EXPECT_EQ(host.Entities(1)[2].text, "Hello");
  // Read through a new wrapper, so the colour must be held by the entity and not by the wrapper
  // that set it.
  EXPECT_EQ(IEntity(entities.GetLast()).GetColor(), 3);
}

TEST_F(ModelTest, TableEntriesByIndexOrNameAndNewOnesOnce) {
  IDocument doc = Doc();
  ILayers layers(doc.GetLayers());
  ILayer red(layers.Add("Red"));
  red.SetColor(1);
  EXPECT_EQ(ILayer(layers.Add("RED")).m_lpDispatch, red.m_lpDispatch);  // names match without case
  // Layer "0" and Red; adding "RED" answered the existing layer and made no third.
  EXPECT_EQ(layers.GetCount(), 2);
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  // The variant owns this string, and VariantClear below frees it. The lookup uses a third
  // spelling to show that GetItem ignores case as Add does.
  name.bstrVal = BstrFromText("red");
  EXPECT_EQ(ILayer(layers.GetItem(name)).GetColor(), 1);
  VariantClear(&name);
  EXPECT_EQ(CString(ILayer(layers.GetItem(I4(2))).GetName()), "Red");
  // Positions start at 1, so 3 is one past the last of the two layers and must raise instead of
  // answering an empty object.
  EXPECT_TRUE(Fails([&] { layers.GetItem(Index(3)); }));

  // New entities take the layer that is current when they are made, which is why this comes before
  // the point.
  layers.SetCurrent(red);
  IPointEntity point(IEntities(doc.GetEntities()).AddPoint());
  EXPECT_EQ(host.Entities(1)[0].layer, "Red");

  IBlocks blocks(doc.GetBlocks());
  VARIANT flag = Index(0);
  // The point is selected first because a block is made from the selection.
  ISelection(doc.GetSelection()).Add(point);
  // The name begins with "*U", the mark of an anonymous block in drawings, and the block must
  // answer as one.
  IBlock block(blocks.Add("*U1", IVector(Vec(1, 1)), flag));
  EXPECT_TRUE(block.GetAnonymous());
  EXPECT_TRUE(blocks.GetExists(Index(1)));
  EXPECT_EQ(CString(IDimStyle(IDimStyles(doc.GetDimStyles()).GetCurrent()).GetName()), "STANDARD");
}

TEST_F(ModelTest, UnitsFormatAndParse) {
  IUnits units(Doc().GetUnits());
  // Distances and angles go in as drawing units and radians; only the text depends on the setting.
  // Ties round to the even digit: -0.125 at two decimals gives -0.12 and 2.5 at none gives 2, both
  // being exact in binary.
  struct Case {
    int decimals;
    bool radians;
    double distance, angle;
    const char *distanceText, *angleText;
  } cases[] = {
      {4, false, 1.5, M_PI / 2, "1.5000", "90.0000"},
      {2, true, -0.125, 1.0, "-0.12", "1.00"},
      {0, false, 2.5, M_PI, "2", "180"},
  };
  for (auto c : cases) {
    host.SetUnits(1, c.decimals, c.radians);
    EXPECT_EQ(CString(units.FormatDistance(c.distance)), c.distanceText);
    EXPECT_EQ(CString(units.FormatAngle(c.angle)), c.angleText);
  }
  host.SetUnits(1, 3, false);
  EXPECT_EQ(CString(units.FormatPoint(IVector(Vec(1, 2, 3)))), "1.000,2.000,3.000");
  EXPECT_DOUBLE_EQ(units.ParseDistance(" 12.5 "), 12.5);
  // The same setting governs parsing: with degrees on, "180" is pi, and with radians on, "1.25"
  // stays 1.25.
  EXPECT_DOUBLE_EQ(units.ParseAngle("180"), M_PI);
  host.SetUnits(1, 3, true);
  EXPECT_DOUBLE_EQ(units.ParseAngle("1.25"), 1.25);
  // Spaces around a number are accepted, as above, but empty text, text left over after the
  // number, overflow and words must all raise and not answer a partial value.
  for (const char* bad : {"", "12,5", "1e999", "x"}) EXPECT_TRUE(Fails([&] { units.ParseDistance(bad); })) << bad;
}

TEST_F(ModelTest, UndoTakesBackStepsAndClosedGroupsWhole) {
  IDocument doc = Doc();
  IUndo undo(doc.GetUndo());
  IEntities entities(doc.GetEntities());
  ILine(entities.AddLine());
  undo.BeginGroup("KELTools.Two");
  ICircle(entities.AddCircle());
  IArc(entities.AddArc());
  undo.EndGroup();
  undo.BeginGroup("KELTools.Open");
  IPointEntity(entities.AddPoint());
  IText(entities.AddText());
  // The journal names the group beside each step made inside one, whether or not that group has
  // been closed.
  EXPECT_EQ(host.UndoJournal(1),
            (std::vector<std::string>{"add LINE", "add CIRCLE [KELTools.Two]", "add ARC [KELTools.Two]",
                                      "add POINT [KELTools.Open]", "add TEXT [KELTools.Open]"}));
  // From here the entity count runs 5, 4, 3, 1, 0: first the text alone, then the point left in
  // its closed group, then circle and arc together, then the line. The last call finds nothing to
  // undo and answers false.
  VARIANT none = Empty();
  EXPECT_TRUE(undo.Undo(none));  // in the open group: only the last step
  EXPECT_EQ(host.Entities(1).size(), 4u);
  undo.EndGroup();
  EXPECT_TRUE(undo.Undo(none));  // the group is closed now: the rest of it
  EXPECT_EQ(host.Entities(1).size(), 3u);
  EXPECT_TRUE(undo.Undo(none));  // a closed group goes whole
  EXPECT_EQ(host.Entities(1).size(), 1u);
  EXPECT_TRUE(undo.Undo(none));
  EXPECT_FALSE(undo.Undo(none));
}

TEST_F(ModelTest, ErasedEntitiesLeaveTheDrawingAndComeBackWithUndo) {
  IEntities entities = Entities();
  ILine line(entities.AddLine());
  ICircle circle(entities.AddCircle());
  ISelection selection(Doc().GetSelection());
  selection.Add(circle);
  line.Erase();
  EXPECT_EQ(entities.GetCount(), 1);
  selection.Erase();
  EXPECT_EQ(entities.GetCount(), 0);
  // Erasing through the selection also empties it, so it holds no entity that has left the
  // drawing.
  EXPECT_EQ(selection.GetCount(), 0);
  // The wrapper is still valid, but its entity is already out of the drawing, so a second erase
  // raises.
  EXPECT_TRUE(Fails([&] { line.Erase(); }));
  VARIANT none = Empty();
  // Takes back the latest step, the erasing of the circle; the line, erased before it, stays out.
  IUndo(Doc().GetUndo()).Undo(none);
  EXPECT_EQ(host.Entities(1).at(0).kind, "CIRCLE");
}

TEST_F(ModelTest, PolylineVerticesMoveThroughTheirLocations) {
  IPolyline poly(Entities().AddPolyline(3));
  IVertices vertices(poly.GetVertices());
  // Vertices count from 1. Each location is bound to its vertex, so setting it through a passing
  // wrapper is enough to move the polyline.
  for (LONG i = 1; i <= 3; ++i) IVector(IVertex(vertices.GetItem(i)).GetLocation()).SetXY(double(i), double(-i));
  EXPECT_TRUE(Fails([&] { vertices.GetItem(4); }));
  auto view = host.Entities(1).at(0);
  ASSERT_EQ(view.points.size(), 3u);
  EXPECT_EQ(view.points[2].x, 3);
  EXPECT_EQ(view.points[2].y, -3);
}

// A vertex asked for again while it is held is the same object; a vector of its location still moves
// it after the vertex and its polyline were let go, and still works once the drawing is closed.
TEST_F(ModelTest, AHeldVertexIsAnsweredAgainAndItsLocationOutlivesIt) {
  // Declared outside the scope so that it is the one object left holding on when the polyline and
  // vertex wrappers are released.
  IVector location;
  {
    IPolyline poly(Entities().AddPolyline(2));
    IVertices vertices(poly.GetVertices());
    IVertex held(vertices.GetItem(2));
    IVertex again(vertices.GetItem(2));
    EXPECT_EQ(held.m_lpDispatch, again.m_lpDispatch);
    EXPECT_NE(IVertex(vertices.GetItem(1)).m_lpDispatch, held.m_lpDispatch);
    // AttachDispatch takes over the reference that GetLocation answered; the wrapper releases it
    // later.
    location.AttachDispatch(held.GetLocation());
  }
  // The location must not keep its vertex object alive, yet the next lines still move the vertex
  // through it.
  EXPECT_EQ(host::Host::Census().count("IVertex"), 0u);
  location.SetXY(4, 5);
  EXPECT_EQ(host.Entities(1).at(0).points.at(1).x, 4);
  IVertices vertices(IPolyline(Entities().GetItem(Index(1))).GetVertices());
  EXPECT_EQ(IVector(IVertex(vertices.GetItem(2)).GetLocation()).GetY(), 5);
  // After closing there is no polyline left to move; the vector has to go on working with a value
  // of its own.
  host.CloseDocument(1);
  location.SetX(7);
  EXPECT_EQ(location.GetX(), 7);
}

TEST_F(ModelTest, AFailingMemberRaisesTheDriversExceptionInTheClient) {
  // The failure is set for one member of one interface and stays until it is lifted with false
  // below.
  host.FailMember("IEntities", "AddLine");
  IEntities entities = Entities();
  try {
    ILine(entities.AddLine());
    FAIL() << "no exception";
  } catch (COleDispatchException* e) {
    EXPECT_EQ(e->m_scError, E_FAIL);
    EXPECT_EQ(CString(e->m_strDescription), "The host failed IEntities::AddLine");
    // MFC throws its exceptions by pointer, and whoever catches one must delete it.
    e->Delete();
  }
  ICircle(entities.AddCircle());  // only that member fails
  host.FailMember("IEntities", "AddLine", false);
  ILine(entities.AddLine());
  // The circle and the second line; the failed call left no entity behind.
  EXPECT_EQ(host.Entities(1).size(), 2u);
}

TEST_F(ModelTest, TheJournalKeepsEveryCallWithItsArgumentTypes) {
  // Drops whatever was recorded while the fixture was set up, so that the positions below start at
  // the first call made here.
  host.ClearCalls();
  VARIANT z = Empty();
  IVector v(app.NewVector(R8(1), Index(1), z));
  EXPECT_EQ(v.GetY(), 1);  // a VT_BOOL 1 is the number 1
  IAddInManager(app.GetAddInManager()).AddCommand(999, 1, "Nobody", "");
  const auto& calls = host.Calls();
  // The four are NewVector, the vector's GetY, GetAddInManager and AddCommand: reading a property
  // is recorded just as a method call is.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].member, "NewVector");
  EXPECT_EQ(calls[0].types, (std::vector<VARTYPE>{VT_R8, VT_BOOL, VT_EMPTY}));
  EXPECT_EQ(calls[1].interface, "IVector");
  EXPECT_EQ(calls[3].types, (std::vector<VARTYPE>{VT_I4, VT_I4, VT_BSTR, VT_BSTR}));
  EXPECT_EQ(calls[3].values[2], "Nobody");
  EXPECT_TRUE(host.Menu().empty());  // 999 is no add-in of this host

  // With recording off the calls still work and leave the journal as it was.
  host.RecordCalls(false);
  EXPECT_EQ(IVector(app.NewVector(R8(2), R8(3), z)).GetX(), 2);
  EXPECT_EQ(host.Calls().size(), 4u);
  host.RecordCalls(true);
  EXPECT_EQ(v.GetX(), 1);
  // The two calls made while recording was off are missing, so this reading of the first vector is
  // the fifth.
  EXPECT_EQ(host.Calls().size(), 5u);
}

// Breaking an arc removes the piece between the two points: at either end it shortens the arc, inside it
// splits the arc; points a rounding error past an end count as that end, points off the arc refuse.
TEST_F(ModelTest, BreakRemovesThePieceBetweenItsPoints) {
  // One break of an arc that runs from 0 to pi with radius 2. When broken is false, arcs holds the
  // untouched arc, so a refusal must also change nothing. Breaking from 1.0 to 2.0 leaves 0 to 1.0
  // and 2.0 to pi. The order of the points is free at the ends: pi then 3.0, or 0.5 then about 0.
  struct Case {
    const char* name;
    double from, to;  // angles of the two points on the arc from 0 to pi
    bool broken;
    std::vector<std::vector<double>> arcs;  // start and end angles afterwards
  } cases[] = {
      {"piece at the end", M_PI, 3.0, true, {{0, 3.0}}},
      {"piece at the end, a hair past it", M_PI + 1e-12, 3.0, true, {{0, 3.0}}},
      {"piece at the start", 0.5, -1e-12, true, {{0.5, M_PI}}},
      {"piece inside", 1.0, 2.0, true, {{0, 1.0}, {2.0, M_PI}}},
      {"point off the arc", 1.0, -1.0, false, {{0, M_PI}}},
      {"the whole arc", 0, M_PI, false, {{0, M_PI}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with a new drawing, since the pieces left by the case before would be
    // counted too. The new one becomes number 1 again.
    host.CloseDocument(1);
    host.NewDocument("a.dwg", "a.dwg");
    IArc arc(Entities().AddArc());
    arc.SetRadius(2);
    arc.SetEndAngle(M_PI);
    // Both points are computed on the circle itself, so the one at -1.0 is refused for lying
    // outside the arc's sweep and not for its distance from the centre.
    EXPECT_EQ(bool(arc.Break(IVector(Vec(2 * std::cos(c.from), 2 * std::sin(c.from))),
                             IVector(Vec(2 * std::cos(c.to), 2 * std::sin(c.to))))),
              c.broken);
    auto drawn = host.Entities(1);
    ASSERT_EQ(drawn.size(), c.arcs.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
      // An arc's numbers are radius, start and end, so the angles begin at 1.
      EXPECT_NEAR(drawn[i].numbers[1], c.arcs[i][0], 1e-9) << i;
      EXPECT_NEAR(drawn[i].numbers[2], c.arcs[i][1], 1e-9) << i;
    }
  }
}

// A block is made of the selected entities, which leave the drawing for it (an undoable step).
TEST_F(ModelTest, ABlockTakesTheSelectedEntitiesOutOfTheDrawing) {
  IDocument doc = Doc();
  ILine line(Entities().AddLine());
  ICircle circle(Entities().AddCircle());
  ISelection(doc.GetSelection()).Add(circle);
  // The selection made just before decides what goes in; the line was not selected and stays in
  // the drawing.
  IBlock block(IBlocks(doc.GetBlocks()).Add("PART", IVector(Vec(1, 2)), Index(0)));
  EXPECT_EQ(host.Entities(1).size(), 1u);
  ASSERT_EQ(host.BlockEntities(1, "part").size(), 1u);
  EXPECT_EQ(host.BlockEntities(1, "PART")[0].kind, "CIRCLE");
  EXPECT_TRUE(host.Selection(1).empty());
  EXPECT_EQ(host.UndoJournal(1).back(), "erase CIRCLE");
}

TEST(ModelCensus, EveryObjectIsGoneWithTheHost) {
  {
    // The inner scope ends before the final count. The wrappers are declared after the host and so
    // are released before it goes, including the line that is still held when its drawing is
    // closed.
    host::Host host;
    host.NewDocument("a.dwg", "a.dwg");
    host.NewDocument("b.dwg", "b.dwg");
    IApplication app;
    ASSERT_TRUE(app.CreateDispatch("Teskar.Application"));
    IDocuments docs(app.GetDocuments());
    EXPECT_EQ(docs.GetCount(), 2);
    IDocument first(docs.GetItem(Index(1)));
    EXPECT_EQ(CString(first.GetTitle()), "a.dwg");
    IEntities entities(first.GetEntities());
    ILine kept(entities.AddLine());  // outlives its drawing's closing
    IBlock block(IBlocks(first.GetBlocks()).Add("B", IVector(app.NewVector(R8(0), R8(0), R8(0))), Index(0)));
    EXPECT_EQ(host::Host::Census()["ILine"], 1);
    host.CloseDocument(1);
    // The collection wrapper survives the closing, but using it must raise because its drawing is
    // gone.
    EXPECT_TRUE(Fails([&] { entities.GetCount(); }));
    EXPECT_EQ(host.DocumentCount(), 1);
  }
  EXPECT_EQ(host::Host::LiveObjects(), 0) << ::testing::PrintToString(host::Host::Census());
}

TEST(ModelDocuments, ClosingKeepsTheActiveDrawingActive) {
  host::Host host;
  for (const char* t : {"a", "b", "c"}) host.NewDocument(t, t);
  IApplication app;
  ASSERT_TRUE(app.CreateDispatch("Teskar.Application"));
  // The cases run on the same host and depend on their order. With b active as 2, closing a moves
  // it to 1; closing c leaves it at 1; closing b leaves no active drawing, which is number 0 and
  // an empty wrapper.
  struct Case {
    int active, close, activeAfter;
    const char* title;
  } cases[] = {{2, 1, 1, "b"}, {1, 2, 1, "b"}, {1, 1, 0, nullptr}};
  for (auto c : cases) {
    ASSERT_TRUE(host.Activate(c.active));
    ASSERT_TRUE(host.CloseDocument(c.close));
    EXPECT_EQ(host.ActiveDocument(), c.activeAfter);
    IDocument doc(app.GetActiveDocument());
    if (c.title) {
      EXPECT_EQ(CString(doc.GetTitle()), c.title);
    } else {
      EXPECT_EQ(doc.m_lpDispatch, nullptr);
    }
  }
}

TEST(ModelCreation, TheApplicationCanBeMadeToFail) {
  host::Host host;
  host.FailApplicationCreation(true);
  IApplication app;
  EXPECT_FALSE(app.CreateDispatch("Teskar.Application"));
  host.FailApplicationCreation(false);
  // The same wrapper is tried again, so a failed creation must leave it free to be used.
  EXPECT_TRUE(app.CreateDispatch("Teskar.Application"));
  EXPECT_EQ(IDocument(app.GetActiveDocument()).m_lpDispatch, nullptr);  // no drawing is open
}

}  // namespace

TEST_F(ModelTest, ADrawnDimensionAnswersItsPointsAndRotation) {
  // The first point becomes the definition point, the second the text point, and the last value
  // the rotation. The journal must show the whole dimension as a single step.
  ASSERT_TRUE(host.DrawDimension({1, 2, 0}, {3, 4, 0}, 0.5));
  IDimension dimension(Entities().GetLast());
  EXPECT_EQ(dimension.GetType(), 19);
  EXPECT_EQ(IVector(dimension.GetDefinitionPoint()).GetY(), 2);
  EXPECT_EQ(IVector(dimension.GetTextPoint()).GetX(), 3);
  EXPECT_EQ(dimension.GetRotation(), 0.5);
  EXPECT_EQ(host.UndoJournal(1), (std::vector<std::string>{"add DIMENSION"}));
}

TEST_F(ModelTest, ANewTextHasTheCurrentStylesHeight) {
  EXPECT_EQ(IText(Entities().AddText()).GetHeight(), 2.5);
  ITextStyles styles(Doc().GetTextStyles());
  // The height is taken when a text is made, so the style is changed between the two: the first
  // gets 2.5, the second 2.
  ITextStyle(styles.GetItem(hostapi::NameValue("STANDARD"))).SetHeight(2);
  EXPECT_EQ(IText(Entities().AddText()).GetHeight(), 2);
}
