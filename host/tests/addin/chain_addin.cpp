// A test add-in on the framework. Command 1 runs a three-step chain: a pick, a line dragged from the
// picked point, then a single selection that must be a line (anything else is taken back and asked
// again); the selected line turns red. Command 2 asks for a pick whose PickDone asks again (a request
// made inside an event). Command 3 ("FAILING" on the keyboard) draws a line in a pick step, so a failing
// host call can be injected. tkUnload reports the handler counts in the status text.
#include <cstdio>

#include "entry/entry.h"

namespace {

IApplication g_app;
int g_made = 0, g_deleted = 0;

template <class Base>
class Counted : public Base {
 public:
  template <class... A>
  explicit Counted(A&&... a) : Base(std::forward<A>(a)...) {
    ++g_made;
  }
  ~Counted() override { ++g_deleted; }
};

IDocument ActiveDocument(IApplication& app) { return IDocument(app.GetActiveDocument()); }

class SelectLineStep : public Counted<CSingleSelectHandler> {
 public:
  SelectLineStep(const IApplication& app, int id) : Counted(app, id, "Select a line", "Chain") {}
  void OnSelectDone() override {
    if (!IsSelectedLine()) {
      UndoSelection();
      new SelectLineStep(m_app, m_addinId);
      return;
    }
    ISelection selection(m_doc.GetSelection());
    VARIANT first;
    VariantInit(&first);
    first.vt = VT_BOOL;
    first.boolVal = 1;
    ILine line(selection.GetItem(first));
    line.SetColor(1);
  }
};

class DragLineStep : public Counted<CDrawHandler> {
 public:
  using Counted::Counted;
  void OnDrawDone() override {
    IDocument doc = ActiveDocument(m_app);
    IEntities entities(doc.GetEntities());
    IEntity last(entities.GetLast());
    if (last.m_lpDispatch && last.GetType() == 0) new SelectLineStep(m_app, m_addinId);
  }
};

class PickStartStep : public Counted<CPickHandler> {
 public:
  using Counted::Counted;
  void OnPickPoint(const double* p) override {
    IDocument doc = ActiveDocument(m_app);
    IEntities entities(doc.GetEntities());
    entities.BeginLineInput();
    VARIANT x, y, z;
    VariantInit(&x), VariantInit(&y), VariantInit(&z);
    x.vt = y.vt = VT_R8;
    x.dblVal = p[0];
    y.dblVal = p[1];
    IVector start(m_app.NewVector(x, y, z));
    IInput input(doc.GetInput());
    input.FeedPoint(start);
    auto* next = new DragLineStep(m_app, m_addinId);
    input.RequestDraw(m_addinId, next->HandlerValue());
  }
};

void Pick(IApplication& app, int id, CPickHandler* step) {
  IDocument doc = ActiveDocument(app);
  IInput input(doc.GetInput());
  input.RequestPick(id, step->HandlerValue());
}

class RepeatPickStep : public Counted<CPickHandler> {
 public:
  using Counted::Counted;
  void OnPickDone() override { Pick(m_app, m_addinId, new RepeatPickStep(m_app, m_addinId)); }
};

class PointStep : public Counted<CPickHandler> {
 public:
  using Counted::Counted;
  void OnPickPoint(const double* p) override {
    IDocument doc = ActiveDocument(m_app);
    IEntities entities(doc.GetEntities());
    IPointEntity point(entities.AddPoint());
    IVector at(point.GetLocation());
    at.SetXYZ(p[0], p[1], p[2]);
  }
};

}  // namespace

ZEB_ADDIN_EXPORT int tkLoad(int id) {
  if (!g_app.CreateDispatch("Teskar.Application")) return 1;
  zeb::addin::Guarded([&] {
    IAddInManager manager(g_app.GetAddInManager());
    manager.AddCommand(id, 1, "Chain", "Pick, drag a line, select a line");
    manager.AddSubCommand(id, 1, 2, "Repeat pick");
    manager.AddKeyboardCommand(id, 3, "FAILING");
  });
  return 0;
}

ZEB_ADDIN_EXPORT int tkCommand(int id, int command) {
  zeb::addin::Guarded([&] {
    if (command == 1) Pick(g_app, id, new PickStartStep(g_app, id));
    if (command == 2) Pick(g_app, id, new RepeatPickStep(g_app, id));
    if (command == 3) {
      IDocument doc = ActiveDocument(g_app);
      IEntities entities(doc.GetEntities());
      ILine line(entities.AddLine());  // fails when the test says so, before the pick is asked for
      Pick(g_app, id, new PointStep(g_app, id));
    }
  });
  return 0;
}

ZEB_ADDIN_PICK_EVENT
ZEB_ADDIN_DRAW_EVENT
ZEB_ADDIN_SELECT_EVENT

ZEB_ADDIN_EXPORT int tkUnload() {
  zeb::addin::Guarded([] {
    char report[96];
    std::snprintf(report, sizeof report, "made %d deleted %d live %d", g_made, g_deleted, zeb::addin::LiveHandlers());
    IDocument doc = ActiveDocument(g_app);
    if (doc.m_lpDispatch) doc.SetStatusText(report);
  });
  g_app.ReleaseDispatch();
  return 0;
}
