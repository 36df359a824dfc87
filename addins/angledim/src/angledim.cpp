// Wedgemark, the angular dimension between two lines: the user selects two existing lines one after
// the other, and the host's own angular-dimension input is started and fed their end points.
#include "entry/entry.h"
#include "hostapi/values.h"

namespace {

IApplication g_hostApp;
const char kFirstPrompt[] = "Select first line for angular dimension";
const char kSecondPrompt[] = "Select second line for angular dimension";
constexpr SHORT kLine = 0;  // host entity type

// A selection step: asks for one line as soon as it is made.
class CLineDimHandler : public CSingleSelectHandler {
 public:
  CLineDimHandler(const IApplication& app, int addinId, LPCTSTR prompt)
      : CSingleSelectHandler(app, addinId, prompt, "Select Line"), m_before(SelectionCount()) {}

  // How many selected entities the step needs; also the number of the item whose type it tests.
  virtual int RequiredSelectionCount() = 0;

 protected:
  bool Accepted() {
    SHORT n = SHORT(RequiredSelectionCount());
    ISelection selection(m_doc.GetSelection());
    if (selection.GetCount() < n) return false;
    IEntity entity(selection.GetItem(hostapi::ItemIndex(n)));
    return entity.GetType() == kLine;
  }

  // Takes back what this step's selection added. A selection that added nothing is left alone: an undo
  // then would take back an earlier change of the drawing instead.
  void TakeBackSelection() {
    if (SelectionCount() <= m_before) return;
    IUndo undo(m_doc.GetUndo());
    undo.Undo(hostapi::NoValue());
  }

 private:
  LONG SelectionCount() {
    ISelection selection(m_doc.GetSelection());
    return selection.GetCount();
  }

  LONG m_before;  // the selection's size when the step asked
};

class CLineDimStage2Handler : public CLineDimHandler {
 public:
  CLineDimStage2Handler(const IApplication& app, int addinId, LPCTSTR prompt) : CLineDimHandler(app, addinId, prompt) {}
  int RequiredSelectionCount() override { return 2; }

  void OnSelectDone() override {
    if (!Accepted()) {
      TakeBackSelection();
      new CLineDimStage2Handler(m_app, m_addinId, kSecondPrompt);
      return;
    }
    ISelection selection(m_doc.GetSelection());
    ILine first(selection.GetItem(hostapi::ItemIndex(1)));
    ILine second(selection.GetItem(hostapi::ItemIndex(2)));
    selection.Clear();
    IEntities entities(m_doc.GetEntities());
    entities.BeginAngularDimensionInput(hostapi::NoValue());
    // The host's input completes the dimension from these points and whatever it asks of the user.
    IInput input(m_doc.GetInput());
    input.FeedPoint(IVector(first.GetStartPoint()));
    input.FeedPoint(IVector(first.GetEndPoint()));
    input.FeedPoint(IVector(second.GetStartPoint()));
    input.FeedPoint(IVector(second.GetEndPoint()));
  }
};

class CLineDimStage1Handler : public CLineDimHandler {
 public:
  CLineDimStage1Handler(const IApplication& app, int addinId, LPCTSTR prompt) : CLineDimHandler(app, addinId, prompt) {}
  int RequiredSelectionCount() override { return 1; }

  // The first line stays selected: the second selection adds to it.
  void OnSelectDone() override {
    if (Accepted()) {
      new CLineDimStage2Handler(m_app, m_addinId, kSecondPrompt);
      return;
    }
    TakeBackSelection();
    new CLineDimStage1Handler(m_app, m_addinId, kFirstPrompt);
  }
};

}  // namespace

ZEB_ADDIN_EXPORT int tkLoad(int id) {
  if (!g_hostApp.CreateDispatch("Teskar.Application")) return 1;
  zeb::addin::Guarded([&] {
    IAddInManager manager(g_hostApp.GetAddInManager());
    manager.AddCommand(id, 1, "&Dimension 2 Lines", "Draw an angular dimension using two lines");
    manager.AddKeyboardCommand(id, 1, "n");
  });
  return 0;
}

ZEB_ADDIN_EXPORT int tkCommand(int id, int command) {
  if (command != 1) return 0;
  zeb::addin::Guarded([&] {
    IDocument doc(g_hostApp.GetActiveDocument());
    ISelection selection(doc.GetSelection());
    selection.Clear();
    new CLineDimStage1Handler(g_hostApp, id, kFirstPrompt);
  });
  return 0;
}

ZEB_ADDIN_SELECT_EVENT
