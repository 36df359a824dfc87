// What the interactive tools' steps share: the document a step works on, the undo group it holds, the
// requests it issues for the next step, and the texts it tells the user.
#pragma once

#include <memory>

#include "entry/entry.h"
#include "entry/handlers.h"
#include "hostapi/host_wrappers.h"
#include "hostapi/values.h"

namespace tools {

// Host entity types the tools tell apart.
inline constexpr SHORT kLineType = 0, kCircleType = 2, kArcType = 5, kDimensionType = 19, kAngularDimensionType = 20;
// The engine's turn and half turn as these tools use them.
inline constexpr double kTurn = 6.283185;
inline constexpr double kHalfTurn = 3.14159265358979;

// One named undo group of a document, open while the object lives. Steps that hand a group down their
// chain share it, so that it closes when the last of them goes, however the chain ends.
class UndoGroup {
 public:
  UndoGroup(IDocument& doc, LPCTSTR name);
  ~UndoGroup();
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

 private:
  IUndo undo_;
};
using SharedGroup = std::shared_ptr<UndoGroup>;
SharedGroup OpenGroup(IDocument& doc, LPCTSTR name);

// A pick, drag or multiple-selection step on the document that was active when it was made.
template <class Base>
class DocumentStep : public Base {
 public:
  DocumentStep(const IApplication& app, int addinId) : Base(app, addinId) {
    m_document.AttachDispatch(this->m_app.GetActiveDocument());
  }
  // For a step that asks for its own pick as it is made.
  void AskForPick() {
    IInput input(m_document.GetInput());
    input.RequestPick(this->m_addinId, this->HandlerValue());
  }
  IDocument m_document;
};

// A single-selection step that takes back only what a rejected answer added to the selection: an
// entity that was selected already adds nothing, and then nothing is undone.
class SelectOneStep : public CSingleSelectHandler {
 public:
  SelectOneStep(const IApplication& app, int addinId, LPCTSTR prompt, LPCTSTR title);
  // For an answer of the wrong kind: takes back what it added and asks again through a new step.
  template <class AskAgain>
  bool Rejected(bool accepted, AskAgain askAgain) {
    if (accepted) return false;
    TakeBackSelection();
    askAgain();
    return true;
  }
  // Item 1 of the selection, which is then emptied.
  LPDISPATCH TakeSelected();

 private:
  void TakeBackSelection();
  LONG m_countAsked;
};

// The requests for a new step; a step whose request could not be made is deleted again.
void RequestPick(IDocument& doc, CPickHandler* step);
void RequestDraw(IDocument& doc, CDrawHandler* step);

// A tool whose first step is a pick.
template <class Step>
void StartPickStep(const IApplication& app, int addinId) {
  auto* step = new Step(app, addinId);
  RequestPick(step->m_document, step);
}

// A point object at (x, y) with no z.
LPDISPATCH NewPoint(IApplication& app, double x, double y);
// The message on the host's status line with which a step ends when the input makes no geometry.
void TellUser(IDocument& doc, LPCTSTR text);
// Adds the entity to the selection and erases the selection.
void EraseThroughSelection(IDocument& doc, LPDISPATCH entity);

struct XY {
  double x, y;
};
XY PointXY(LPDISPATCH vector);  // takes the reference given

}  // namespace tools
