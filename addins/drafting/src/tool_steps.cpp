// What the interactive tools' steps share.
#include "tool_steps.h"

namespace tools {

UndoGroup::UndoGroup(IDocument& doc, LPCTSTR name) : undo_(doc.GetUndo()) { undo_.BeginGroup(name); }

// A group that cannot be closed any more (the host has gone) has nothing left to do.
UndoGroup::~UndoGroup() {
  zeb::addin::Guarded([this] { undo_.EndGroup(); });
}

SharedGroup OpenGroup(IDocument& doc, LPCTSTR name) { return std::make_shared<UndoGroup>(doc, name); }

// The count is read once the request is made: the answer arrives only after this constructor returns.
SelectOneStep::SelectOneStep(const IApplication& app, int addinId, LPCTSTR prompt, LPCTSTR title)
    : CSingleSelectHandler(app, addinId, prompt, title) {
  ISelection selection(m_doc.GetSelection());
  m_countAsked = selection.GetCount();
}

void SelectOneStep::TakeBackSelection() {
  ISelection selection(m_doc.GetSelection());
  if (selection.GetCount() > m_countAsked) UndoSelection();
}

LPDISPATCH SelectOneStep::TakeSelected() {
  ISelection selection(m_doc.GetSelection());
  LPDISPATCH item = selection.GetItem(hostapi::ItemIndex(1));
  try {
    selection.Clear();
  } catch (...) {
    item->Release();
    throw;
  }
  return item;
}

namespace {
template <class Step, class Ask>
void Issue(IDocument& doc, Step* step, Ask ask) {
  try {
    IInput input(doc.GetInput());
    ask(input, step->m_addinId, step->HandlerValue());
  } catch (...) {
    delete step;
    throw;
  }
}
}  // namespace

void RequestPick(IDocument& doc, CPickHandler* step) {
  Issue(doc, step, [](IInput& input, int id, const VARIANT& v) { input.RequestPick(id, v); });
}

void RequestDraw(IDocument& doc, CDrawHandler* step) {
  Issue(doc, step, [](IInput& input, int id, const VARIANT& v) { input.RequestDraw(id, v); });
}

LPDISPATCH NewPoint(IApplication& app, double x, double y) {
  return app.NewVector(hostapi::Real(x), hostapi::Real(y), hostapi::NoValue());
}

void TellUser(IDocument& doc, LPCTSTR text) { doc.SetStatusText(text); }

void EraseThroughSelection(IDocument& doc, LPDISPATCH entity) {
  ISelection selection(doc.GetSelection());
  selection.Add(entity);
  selection.Erase();
}

XY PointXY(LPDISPATCH vector) {
  IVector v(vector);
  return {v.GetX(), v.GetY()};
}

}  // namespace tools
