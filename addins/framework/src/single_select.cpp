// The single-selection step: asks for its entity when made and checks the kind of what came back.
#include "entry/handlers.h"
#include "hostapi/values.h"

namespace {

using hostapi::ItemIndex;

// Host entity types.
constexpr SHORT kLine = 0, kCircle = 2, kArc = 5, kDimension = 19, kAngularDimension = 20;

}  // namespace

// Title and prompt are set before the request goes out. HandlerValue passes this handler's token,
// by which the entry points find it again.
CSingleSelectHandler::CSingleSelectHandler(const IApplication& app, int addinId, LPCTSTR prompt, LPCTSTR title)
    : CSelectHandler(app, addinId) {
  m_doc.AttachDispatch(m_app.GetActiveDocument());
  ISelector selector(m_doc.GetSelector());
  selector.SetTitle(title);
  selector.SetPrompt(prompt);
  selector.RequestSingleSelect(m_addinId, HandlerValue());
}

// Returns -1 for an empty selection, which equals none of the kinds above, so each IsSelected
// check is then FALSE. Otherwise it reads the first entity, index 1.
SHORT CSingleSelectHandler::SelectedType() {
  ISelection selection(m_doc.GetSelection());
  if (selection.GetCount() <= 0) return -1;
  IEntity entity(selection.GetItem(ItemIndex(1)));
  return entity.GetType();
}

BOOL CSingleSelectHandler::IsSelectedDimension() {
  SHORT t = SelectedType();
  return t == kDimension || t == kAngularDimension;
}
BOOL CSingleSelectHandler::IsSelectedArc() { return SelectedType() == kArc; }
BOOL CSingleSelectHandler::IsSelectedLine() { return SelectedType() == kLine; }
BOOL CSingleSelectHandler::IsSelectedCircle() { return SelectedType() == kCircle; }

// An empty selection returns before Undo is called, so no host undo step is spent when nothing was
// selected.
void CSingleSelectHandler::UndoSelection() {
  ISelection selection(m_doc.GetSelection());
  if (selection.GetCount() <= 0) return;
  IUndo undo(m_doc.GetUndo());
  undo.Undo(hostapi::NoValue());
}
