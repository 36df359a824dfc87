// The event dispatch of the tk entry points: which operation each event code reaches, which codes end a
// handler, and that values naming no live handler of the right kind are ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/entry.h"

namespace {

std::vector<std::string> g_log;

class Pick : public CPickHandler {
 public:
  Pick() : CPickHandler(IApplication(), 7) {}
  ~Pick() override { g_log.push_back("~pick"); }
  void OnPickDone() override { g_log.push_back("done"); }
  void OnPickCancel() override { g_log.push_back("cancel"); }
  void OnPickPoint(const double* p) override { g_log.push_back("point " + std::to_string(int(p[0] + p[1] + p[2]))); }
  void OnPickProperties() override { g_log.push_back("properties"); }
  void OnPickUndo() override { g_log.push_back("undo"); }
};

class Draw : public CDrawHandler {
 public:
  Draw() : CDrawHandler(IApplication(), 7) {}
  ~Draw() override { g_log.push_back("~draw"); }
  void OnDrawDone() override { g_log.push_back("done"); }
  void OnDrawCancel() override { g_log.push_back("cancel"); }
  void OnDrawPick(const double* p, SHORT n) override {
    g_log.push_back("pick " + std::to_string(int(p[0])) + " #" + std::to_string(n));
  }
};

class Select : public CSelectHandler {
 public:
  Select() : CSelectHandler(IApplication(), 7) {}
  ~Select() override { g_log.push_back("~select"); }
  void OnSelectDone() override { g_log.push_back("done"); }
  void OnSelectCancel() override { g_log.push_back("cancel"); }
};

const double kPoint[3] = {1, 2, 3};

struct EventCase {
  const char* name;
  int entry;  // 0 pick, 1 draw, 2 select
  int type;
  std::vector<std::string> log;
};

void Send(int entry, int type, LONG info) {
  int answer = entry == 0   ? zeb::addin::PickEvent(type, kPoint, info)
               : entry == 1 ? zeb::addin::DrawEvent(type, kPoint, 0x10005, info)
                            : zeb::addin::SelectEvent(type, info);
  EXPECT_EQ(answer, 0);
}

CEventHandler* Make(int entry) {
  if (entry == 0) return new Pick;
  if (entry == 1) return new Draw;
  return new Select;
}

TEST(EntryDispatch, EachCodeReachesItsOperationAndOnlyEndingCodesDelete) {
  const EventCase cases[] = {
      {"PickPoint", 0, 0, {"point 6", "~pick"}}, {"PickCancel", 0, 1, {"cancel", "~pick"}},
      {"PickDone", 0, 2, {"done"}},              {"PickProperties", 0, 3, {"properties"}},
      {"PickUndo", 0, 4, {"undo"}},              {"PickFive", 0, 5, {}},
      {"PickNegative", 0, -1, {}},               {"DrawDone", 1, 0, {"done", "~draw"}},
      {"DrawCancel", 1, 1, {"cancel", "~draw"}}, {"DrawPick keeps 16 bits", 1, 2, {"pick 1 #5"}},
      {"DrawThree", 1, 3, {}},                   {"SelectDone", 2, 0, {"done", "~select"}},
      {"SelectCancel", 2, 1, {"cancel", "~select"}}, {"SelectTwo", 2, 2, {}},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_log.clear();
    CEventHandler* h = Make(c.entry);
    LONG info = h->Token();
    Send(c.entry, c.type, info);
    EXPECT_EQ(g_log, c.log);
    bool deleted = !c.log.empty() && c.log.back()[0] == '~';
    EXPECT_EQ(zeb::addin::FindHandler(info) == nullptr, deleted);
    if (!deleted) delete h;
    EXPECT_EQ(zeb::addin::LiveHandlers(), 0);
  }
}

TEST(EntryDispatch, NonEndingEventsKeepTheHandlerForItsEnd) {
  g_log.clear();
  auto* h = new Draw;
  LONG info = h->Token();
  for (int i = 0; i < 3; ++i) zeb::addin::DrawEvent(2, kPoint, i + 1, info);
  zeb::addin::DrawEvent(0, nullptr, 0, info);
  zeb::addin::DrawEvent(0, nullptr, 0, info);  // stale now: ignored
  EXPECT_EQ(g_log, (std::vector<std::string>{"pick 1 #1", "pick 1 #2", "pick 1 #3", "done", "~draw"}));
}

TEST(EntryDispatch, ValuesThatNameNoLiveHandlerOfTheKindAreIgnored) {
  g_log.clear();
  auto* pick = new Pick;
  LONG pickValue = pick->Token();
  auto* gone = new Select;
  LONG stale = gone->Token();
  delete gone;
  g_log.clear();
  const LONG forged[] = {0, -1, stale, 0x7FFFFFFF, LONG(reinterpret_cast<intptr_t>(pick))};
  for (LONG v : forged) {
    for (int type = 0; type < 3; ++type) Send(0, type, v), Send(1, type, v), Send(2, type, v);
  }
  // A pick handler's value sent with a draw or selection event.
  for (int type = 0; type < 3; ++type) Send(1, type, pickValue), Send(2, type, pickValue);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(zeb::addin::FindHandler(pickValue), pick);
  delete pick;
}

// A failed host call inside an operation raises the driver's exception; the entry point ends the event
// there, still deletes a handler whose step ended, and returns normally.
class Failing : public CPickHandler {
 public:
  Failing() : CPickHandler(IApplication(), 7) {}
  ~Failing() override { g_log.push_back("~failing"); }
  void OnPickPoint(const double*) override { Fail(); }
  void OnPickDone() override { Fail(); }
  static void Fail() {
    IDocument none;  // no object: the call fails as a failed host call does
    none.GetTitle();
    g_log.push_back("not reached");
  }
};

TEST(EntryDispatch, AFailedHostCallEndsTheEventInsideTheAddIn) {
  g_log.clear();
  auto* h = new Failing;
  LONG info = h->Token();
  EXPECT_EQ(zeb::addin::PickEvent(2, kPoint, info), 0);
  EXPECT_EQ(zeb::addin::FindHandler(info), h);
  EXPECT_EQ(zeb::addin::PickEvent(0, kPoint, info), 0);
  EXPECT_EQ(g_log, std::vector<std::string>{"~failing"});
  EXPECT_EQ(zeb::addin::LiveHandlers(), 0);
}

// The host may cancel a request while its handler is still inside a non-ending event (the handler
// issued its next request): the cancel reaches it, and it is deleted once, after the outer event.
class Reentrant : public CPickHandler {
 public:
  Reentrant() : CPickHandler(IApplication(), 7) {}
  ~Reentrant() override { g_log.push_back("~reentrant"); }
  void OnPickDone() override {
    zeb::addin::PickEvent(1, nullptr, Token());
    zeb::addin::PickEvent(0, kPoint, Token());  // after its end: ignored
    g_log.push_back("done returns");
  }
  void OnPickCancel() override { g_log.push_back("cancel"); }
  void OnPickPoint(const double*) override { g_log.push_back("point"); }
};

TEST(EntryDispatch, AnEndingEventInsideAnotherDeletesOnceAfterTheOuterReturns) {
  g_log.clear();
  LONG info = (new Reentrant)->Token();
  zeb::addin::PickEvent(2, kPoint, info);
  EXPECT_EQ(g_log, (std::vector<std::string>{"cancel", "done returns", "~reentrant"}));
  EXPECT_EQ(zeb::addin::LiveHandlers(), 0);
}

TEST(EntryDispatch, HandlerValuesAreDistinctTokensInAVtI4) {
  Pick a, b;
  VARIANT v = a.HandlerValue();
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, a.Token());
  EXPECT_NE(a.Token(), b.Token());
  EXPECT_NE(a.Token(), 0);
}

TEST(EntryDispatch, GuardedKeepsEveryExceptionInside) {
  EXPECT_TRUE(zeb::addin::Guarded([] {}));
  EXPECT_FALSE(zeb::addin::Guarded([] { throw new COleDispatchException; }));
  EXPECT_FALSE(zeb::addin::Guarded([] { throw 5; }));
}

}  // namespace
