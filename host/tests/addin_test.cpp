// Add-ins in the host: loading, menus, the command chain of the test add-in driven by answers, requests
// made inside events, cancellation at unload, failing host calls, forged handler values, and the runner.
#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "entry/entry.h"
#include "host_fixture.h"

using namespace hosttest;

namespace {

struct AddInTest : HostFixture {
  int id = 0;
  int baseline = 0;
  void SetUp() override {
    HostFixture::SetUp();
    ICircle other(Entities().AddCircle());  // entity 1: not a line
    baseline = Handed();
    std::string error;
    id = host.LoadAddIn(CHAIN_ADDIN, &error);
    ASSERT_NE(id, 0) << error;
  }
  // Live host objects other than the drawing's entities: what the add-in holds must be back to zero.
  int Handed() { return host::Host::LiveObjects() - int(host.Entities(1).size()); }
  // Unloads and answers the add-in's own count of its handlers.
  std::string Unload() {
    EXPECT_TRUE(host.UnloadAddIn(id));
    EXPECT_EQ(Handed(), baseline) << ::testing::PrintToString(host::Host::Census());
    return host.StatusText();
  }
};

TEST_F(AddInTest, RegistersItsMenuAndKeyboardCommands) {
  auto menu = host.Menu();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].text, "Chain");
  EXPECT_EQ(menu[0].status, "Pick, drag a line, select a line");
  ASSERT_EQ(menu[0].children.size(), 1u);
  EXPECT_EQ(menu[0].children[0].command, 2);
  EXPECT_EQ(host.KeyboardCommands().at("FAILING"), std::make_pair(id, 3));
  EXPECT_FALSE(host.RunCommand(id, 9));
  Unload();
  EXPECT_TRUE(host.Menu().empty());
  EXPECT_FALSE(host.RunKeyboard("failing"));
}

TEST_F(AddInTest, ThreeStepChainRunsFromAnswersAndDeletesEachHandlerOnce) {
  ASSERT_TRUE(host.RunMenu("Chain"));
  EXPECT_EQ(host.Pending(), host::Request::Pick);
  EXPECT_FALSE(host.AnswerSelect({1}));  // not what a pick takes
  ASSERT_TRUE(host.AnswerPoint({1, 2, 0}));
  EXPECT_EQ(host.Pending(), host::Request::Draw);
  ASSERT_TRUE(host.AnswerPoint({5, 6, 0}));
  ASSERT_TRUE(host.AnswerDone());
  auto drawn = host.Entities(1);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].kind, "LINE");
  EXPECT_EQ(drawn[1].points[0].x, 1);
  EXPECT_EQ(drawn[1].points[1].y, 6);
  EXPECT_EQ(host.Pending(), host::Request::SingleSelect);
  EXPECT_FALSE(host.AnswerSelect({1, 2}));  // a single selection takes one entity

  ASSERT_TRUE(host.AnswerSelect({1}));  // the circle: taken back, asked again
  EXPECT_EQ(host.Pending(), host::Request::SingleSelect);
  EXPECT_TRUE(host.Selection(1).empty());
  ASSERT_TRUE(host.AnswerSelect({2}));
  EXPECT_EQ(host.Pending(), host::Request::None);
  EXPECT_EQ(host.Entities(1)[1].color, 1);
  EXPECT_EQ(Unload(), "made 4 deleted 4 live 0");
}

TEST_F(AddInTest, PendingRequestsAreCancelledBeforeUnload) {
  ASSERT_TRUE(host.RunMenu("Chain"));
  ASSERT_TRUE(host.AnswerPoint({0, 0, 0}));
  EXPECT_EQ(host.Pending(), host::Request::Draw);
  EXPECT_EQ(Unload(), "made 2 deleted 2 live 0");
  EXPECT_EQ(host.Pending(), host::Request::None);
}

TEST_F(AddInTest, ARequestMadeInsideAnEventReplacesThePendingOne) {
  ASSERT_TRUE(host.RunMenu("Repeat pick"));
  ASSERT_TRUE(host.AnswerDone());  // PickDone asks again: the first request is cancelled
  ASSERT_TRUE(host.AnswerDone());
  EXPECT_EQ(host.Pending(), host::Request::Pick);
  ASSERT_TRUE(host.AnswerPoint({1, 1, 0}));
  EXPECT_EQ(host.Pending(), host::Request::None);
  EXPECT_EQ(Unload(), "made 3 deleted 3 live 0");
}

TEST_F(AddInTest, AFailingHostCallAbandonsTheCommandOrEvent) {
  host.FailMember("IEntities", "AddLine");
  ASSERT_TRUE(host.RunKeyboard("failing"));
  EXPECT_EQ(host.Pending(), host::Request::None);  // stopped before its request
  host.FailMember("IEntities", "AddLine", false);
  ASSERT_TRUE(host.RunKeyboard("FAILING"));
  EXPECT_EQ(host.Pending(), host::Request::Pick);
  host.FailMember("IPointEntity", "GetLocation");
  ASSERT_TRUE(host.AnswerPoint({3, 3, 0}));  // the step fails halfway and is still deleted
  EXPECT_EQ(host.Pending(), host::Request::None);
  EXPECT_EQ(Unload(), "made 1 deleted 1 live 0");
}

TEST_F(AddInTest, ForgedHandlerValuesAreIgnored) {
  ASSERT_TRUE(host.RunMenu("Chain"));
  void* lib = dlopen(CHAIN_ADDIN, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  auto pick = reinterpret_cast<int (*)(int, int, const double*, int)>(dlsym(lib, "tkPickEvent"));
  auto select = reinterpret_cast<int (*)(int, int, int)>(dlsym(lib, "tkSelectEvent"));
  const double p[3] = {9, 9, 9};
  for (int forged : {0, 1, -7, 0x7FFFFFFF, 123456}) {
    EXPECT_EQ(pick(id, 0, p, forged), 0);
    EXPECT_EQ(select(id, 0, forged), 0);
  }
  dlclose(lib);
  EXPECT_EQ(host.Entities(1).size(), 1u);
  EXPECT_TRUE(host.AnswerPoint({1, 2, 0}));  // the real request is still there
  EXPECT_EQ(host.Pending(), host::Request::Draw);
  EXPECT_EQ(Unload(), "made 2 deleted 2 live 0");
}

TEST(AddInLoad, RefusedConnectionRegistersNothingAndLibrariesNeedTheirEntries) {
  host::Host host;
  host.FailApplicationCreation(true);
  std::string error;
  EXPECT_EQ(host.LoadAddIn(CHAIN_ADDIN, &error), 0);
  EXPECT_EQ(error, "tkLoad answered 1");
  EXPECT_TRUE(host.AddIns().empty());
  EXPECT_TRUE(host.Menu().empty());
  EXPECT_EQ(host.LoadAddIn("/nonexistent/addin.so", &error), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(host.AttachAddIn(host::EntryPoints{}, &error), 0);
  EXPECT_EQ(host::Host::LiveObjects(), 1);  // the Application the host keeps
}

// ---- The interaction engine, with entry points in this process ----

struct Event {
  int entry, type;
  host::Point p;
  int picknumber, info;
};
std::vector<Event> g_events;
host::Host* g_host = nullptr;
IApplication* g_app = nullptr;
int g_id = 0;

int Load(int id) {
  g_id = id;
  return 0;
}
int Command(int, int) { return 0; }
int PickEvent(int, int type, const double* p, int info) {
  g_events.push_back({0, type, {p[0], p[1], p[2]}, 0, info});
  if (type == 0 && info == 1) {  // answers its next request while still inside this event
    IInput input(IDocument(g_app->GetActiveDocument()).GetInput());
    input.RequestPick(g_id, I4(2));
    g_host->AnswerPoint({7, 7, 7});
    EXPECT_EQ(g_events.size(), 1u);  // not yet: this event has not returned
  }
  return 0;
}
int DrawEvent(int, int type, const double* p, int picknumber, int info) {
  g_events.push_back({1, type, {p[0], p[1], p[2]}, picknumber, info});
  if (type == 0) {
    IEntities entities(IDocument(g_app->GetActiveDocument()).GetEntities());
    IEntity last(entities.GetLast());
    g_events.back().picknumber = last.m_lpDispatch ? last.GetType() : -1;
  }
  return 0;
}

struct InteractionTest : HostFixture {
  void SetUp() override {
    HostFixture::SetUp();
    g_events.clear();
    g_host = &host;
    g_app = &app;
    host::EntryPoints e;
    e.load = Load;
    e.command = Command;
    e.pick = PickEvent;
    e.draw = DrawEvent;
    ASSERT_NE(host.AttachAddIn(e), 0);
  }
  void Request(bool draw, LONG info, LONG id = g_id) {
    IInput input(Doc().GetInput());
    if (draw)
      input.RequestDraw(id, I4(info));
    else
      input.RequestPick(id, I4(info));
  }
};

TEST_F(InteractionTest, AnswersGivenInsideAnEventWaitForItToReturn) {
  Request(false, 1);
  ASSERT_TRUE(host.AnswerPoint({1, 2, 3}));
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0].info, 1);
  EXPECT_EQ(g_events[1].info, 2);
  EXPECT_EQ(g_events[1].p.z, 7);
  EXPECT_EQ(host.Pending(), host::Request::None);
}

TEST_F(InteractionTest, OnlyLoadedAddInsMayAskAndANewRequestCancelsTheOld) {
  Request(false, 5, 4242);
  EXPECT_EQ(host.Pending(), host::Request::None);
  Request(false, 5);
  Request(true, 6);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].type, 1);  // PickCancel for the replaced request
  EXPECT_EQ(g_events[0].info, 5);
  EXPECT_EQ(host.Pending(), host::Request::Draw);
  EXPECT_FALSE(host.AnswerProperties());  // only a pick takes it
}

// Each interactive input makes its entity from the fed and dragged points when the drag is done, so
// that the DrawDone handler finds it as the last entity.
TEST_F(InteractionTest, DragsMakeTheirEntityBeforeDrawDone) {
  struct Case {
    const char* name;
    void (IEntities::*begin)();
    std::vector<host::Point> fed, dragged;
    int type;  // of the last entity at DrawDone, -1 none
  } cases[] = {
      {"line", &IEntities::BeginLineInput, {{1, 1, 0}}, {{4, 5, 0}}, 0},
      {"circle", &IEntities::BeginCircleInput, {{0, 0, 0}}, {{3, 4, 0}}, 2},
      {"arc", &IEntities::BeginArcInput, {}, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, 5},
      {"text", &IEntities::BeginTextInput, {}, {{2, 2, 0}}, 4},
      {"too few points", &IEntities::BeginLineInput, {}, {{2, 2, 0}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_events.clear();
    IEntities entities = Entities();
    LONG before = entities.GetCount();
    (entities.*c.begin)();
    IInput input(Doc().GetInput());
    for (auto p : c.fed) EXPECT_TRUE(input.FeedPoint(IVector(Vec(p.x, p.y, p.z))));
    Request(true, 9);
    for (auto p : c.dragged) ASSERT_TRUE(host.AnswerPoint(p));
    ASSERT_TRUE(host.AnswerDone());
    ASSERT_EQ(g_events.size(), c.dragged.size() + 1);
    EXPECT_EQ(g_events[c.dragged.size() - 1].picknumber, int(c.fed.size() + c.dragged.size()));
    if (c.type < 0) {
      EXPECT_EQ(entities.GetCount(), before);
      continue;
    }
    EXPECT_EQ(g_events.back().picknumber, c.type);
    EXPECT_EQ(entities.GetCount(), before + 1);
  }
  auto v = host.Entities(1);
  EXPECT_NEAR(v[1].numbers[0], 5, 1e-12);  // the circle's radius
  EXPECT_NEAR(v[2].numbers[0], 1, 1e-12);  // the arc through three points of the unit circle
  EXPECT_NEAR(v[2].numbers[1], 0, 1e-12);
  EXPECT_NEAR(v[2].numbers[2], M_PI, 1e-12);
}

// A drag that replaces a pending request keeps the input just begun for it; a cancelled drag's points
// are gone.
TEST_F(InteractionTest, ReplacingKeepsTheNewInputAndCancellingDropsIt) {
  Request(false, 1);
  Entities().BeginLineInput();
  IInput(Doc().GetInput()).FeedPoint(IVector(Vec(1, 1)));
  Request(true, 2);  // cancels the pick
  ASSERT_TRUE(host.AnswerPoint({2, 2, 0}));
  EXPECT_EQ(g_events.back().picknumber, 2);
  ASSERT_TRUE(host.AnswerCancel());
  Request(true, 3);
  ASSERT_TRUE(host.AnswerPoint({3, 3, 0}));
  EXPECT_EQ(g_events.back().picknumber, 1);
  ASSERT_TRUE(host.AnswerDone());
  EXPECT_TRUE(host.Entities(1).empty());  // the cancelled input made nothing, the bare drag neither
  std::vector<std::pair<int, int>> seen;
  for (auto& e : g_events) seen.push_back({e.type, e.info});
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {1, 2}, {2, 3}, {0, 3}}));
}

TEST_F(InteractionTest, AngularDimensionInputCompletesWithItsPlacementPoint) {
  VARIANT none = Empty();
  Entities().BeginAngularDimensionInput(none);
  IInput input(Doc().GetInput());
  for (int i = 0; i < 4; ++i) input.FeedPoint(IVector(Vec(i, i * i)));
  EXPECT_EQ(host.Entities(1).size(), 0u);
  ASSERT_TRUE(host.AnswerPoint({5, 5, 0}));
  ASSERT_EQ(host.Entities(1).size(), 1u);
  EXPECT_EQ(host.Entities(1)[0].type, 20);
  EXPECT_FALSE(host.AnswerPoint({5, 5, 0}));  // nothing asks for a point now
}

// ---- The single-selection step on a real host ----

class Probe : public CSingleSelectHandler {
 public:
  Probe(const IApplication& app, int id) : CSingleSelectHandler(app, id, "Pick one", "Probe") {}
};

TEST_F(InteractionTest, SingleSelectionAsksAndTestsTheKindOfItsItem) {
  IEntities entities = Entities();
  ILine(entities.AddLine());
  IArc(entities.AddArc());
  ICircle(entities.AddCircle());
  host.ClearCalls();
  Probe probe(app, g_id);
  std::vector<std::string> asked;
  for (auto& c : host.Calls()) asked.push_back(c.member);
  EXPECT_EQ(asked, (std::vector<std::string>{"GetActiveDocument", "GetSelector", "SetTitle", "SetPrompt",
                                             "RequestSingleSelect"}));
  EXPECT_EQ(host.Calls().back().values[1], std::to_string(probe.Token()));
  EXPECT_EQ(host.Pending(), host::Request::SingleSelect);

  host.ClearCalls();
  probe.UndoSelection();  // empty selection: only its count is read
  ASSERT_EQ(host.Calls().size(), 2u);
  EXPECT_EQ(host.Calls()[1].member, "GetCount");
  EXPECT_FALSE(probe.IsSelectedLine());

  struct Case {
    int entity;
    bool line, arc, circle, dimension;
  } cases[] = {{1, true, false, false, false}, {2, false, true, false, false}, {3, false, false, true, false}};
  for (auto c : cases) {
    Doc();  // the selection is set directly, as the user's pick would
    IDocument doc = Doc();
    ISelection selection(doc.GetSelection());
    selection.Clear();
    selection.Add(IEntity(entities.GetItem(Index(SHORT(c.entity)))));
    EXPECT_EQ(bool(probe.IsSelectedLine()), c.line);
    EXPECT_EQ(bool(probe.IsSelectedArc()), c.arc);
    EXPECT_EQ(bool(probe.IsSelectedCircle()), c.circle);
    EXPECT_EQ(bool(probe.IsSelectedDimension()), c.dimension);
  }
}

TEST_F(InteractionTest, UndoTakesBackTheLastSelectionStep) {
  IEntities entities = Entities();
  ILine(entities.AddLine());
  ILine(entities.AddLine());
  for (std::vector<int> pick : {std::vector<int>{1}, std::vector<int>{2, 1}}) {
    IDocument doc = Doc();
    ISelector(doc.GetSelector()).RequestSelect(g_id, I4(0));
    ASSERT_TRUE(host.AnswerSelect(pick));
  }
  EXPECT_EQ(host.Selection(1), (std::vector<int>{2, 1}));
  VARIANT none = Empty();
  IUndo(Doc().GetUndo()).Undo(none);
  EXPECT_EQ(host.Selection(1), std::vector<int>{1});
  EXPECT_EQ(host.Entities(1).size(), 2u);
}

// A single selection adds its entity to the set; a multiple selection answers with the set it was given.
TEST_F(InteractionTest, ASingleSelectionAddsToTheSetAndAMultipleOneReplacesIt) {
  IEntities entities = Entities();
  for (int i = 0; i < 3; ++i) ILine(entities.AddLine());
  auto ask = [&](bool single, std::vector<int> pick) {
    IDocument doc = Doc();
    ISelector selector(doc.GetSelector());
    if (single)
      selector.RequestSingleSelect(g_id, I4(0));
    else
      selector.RequestSelect(g_id, I4(0));
    ASSERT_TRUE(host.AnswerSelect(pick));
  };
  ask(true, {2});
  ask(true, {3});
  ask(true, {2});
  EXPECT_EQ(host.Selection(1), (std::vector<int>{2, 3}));
  ask(false, {1});
  EXPECT_EQ(host.Selection(1), std::vector<int>{1});
}

// ---- The runner ----

TEST(Runner, RunsTheTestAddInFromAScriptFile) {
  // Named per process: several builds may run their tests at once.
  std::string script = std::string(::testing::TempDir()) + "chain-" + std::to_string(getpid()) + ".script";
  std::ofstream(script) << "new one.dwg\n"
                           "load " CHAIN_ADDIN "\n"
                           "menus\n"
                           "menu Chain\n"
                           "point 1 2\n"
                           "drag 4 6\n"
                           "select 1\n"
                           "list\n"
                           "expect-entities 1\n";
  FILE* run = popen((std::string(HOSTRUN) + " " + script + " 2>&1").c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, run)) out.append(buf, n);
  EXPECT_EQ(pclose(run), 0) << out;
  EXPECT_NE(out.find("Chain (add-in 1, command 1)"), std::string::npos) << out;
  EXPECT_NE(out.find("  1 LINE (1,2,0) (4,6,0) layer 0 color 1"), std::string::npos) << out;
}

TEST(Runner, ReportsTheLinesItCannotDo) {
  host::Host host;
  std::string out;
  EXPECT_FALSE(host::RunScript(host, "new a\npoint 1 2\nfrobnicate\nselect x\n", &out));
  EXPECT_EQ(out,
            "line 2: point failed\n"
            "line 3: frobnicate failed: not understood\n"
            "line 4: select failed\n");
}

}  // namespace
