// The event-handler objects through which an interactive command receives the host's answers to its
// pick, drag and selection requests. A command is a chain of them: each step issues one request with
// its own handler value, and the event entry points delete the step after the event that ends it.
#pragma once

#include "hostapi/host_wrappers.h"

class CEventHandler {
 public:
  // Takes its own reference on the Application held by app.
  CEventHandler(const IApplication& app, int addinId);
  // A step's destructor may close an undo group through the host, and that call may fail: the failure
  // travels to the entry point that deletes the step instead of ending the process.
  virtual ~CEventHandler() noexcept(false);
  CEventHandler(const CEventHandler&) = delete;
  CEventHandler& operator=(const CEventHandler&) = delete;

  // The value that travels with this object's request (a VT_I4 VARIANT). It is a token of this add-in's
  // handler table, not an address: the host can only hand it back, and a stale or forged value names
  // no object.
  VARIANT HandlerValue() const;
  LONG Token() const { return m_token; }

  IApplication m_app;
  int m_addinId;

 private:
  LONG m_token;
};

class CPickHandler : public CEventHandler {
 public:
  using CEventHandler::CEventHandler;
  virtual void OnPickDone() {}
  virtual void OnPickCancel() {}
  virtual void OnPickPoint(const double* /*point*/) {}
  virtual void OnPickProperties() {}
  virtual void OnPickUndo() {}
};

class CDrawHandler : public CEventHandler {
 public:
  using CEventHandler::CEventHandler;
  virtual void OnDrawDone() {}
  virtual void OnDrawCancel() {}
  virtual void OnDrawPick(const double* /*point*/, SHORT /*picknumber*/) {}
};

class CSelectHandler : public CEventHandler {
 public:
  using CEventHandler::CEventHandler;
  virtual void OnSelectDone() {}
  virtual void OnSelectCancel() {}
};

// A selection step that asks for one entity of the active document as soon as it is made.
class CSingleSelectHandler : public CSelectHandler {
 public:
  CSingleSelectHandler(const IApplication& app, int addinId, LPCTSTR prompt, LPCTSTR title);

  // Whether item 1 of the document's selection is of the kind named.
  BOOL IsSelectedDimension();
  BOOL IsSelectedArc();
  BOOL IsSelectedLine();
  BOOL IsSelectedCircle();
  // Takes a rejected selection back (nothing to do when the selection is empty).
  void UndoSelection();

  IDocument m_doc;

 private:
  SHORT SelectedType();  // the type of item 1, or -1 for an empty selection
};
