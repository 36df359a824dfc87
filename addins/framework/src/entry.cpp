// Handler table and event dispatch of the tk entry points.
#include "entry/entry.h"

#include <map>

namespace zeb::addin {
namespace {

struct Slot {
  CEventHandler* handler;
  int depth = 0;       // events of this handler being dispatched right now
  bool ended = false;  // its ending event has come; it is deleted when the last dispatch returns
};

// One table per add-in: the framework is compiled into each add-in and its symbols stay local.
std::map<LONG, Slot>& Table() {
  static std::map<LONG, Slot> table;
  return table;
}

LONG NewToken() {
  static LONG next = 0;
  auto& table = Table();
  do next = next == 0x7FFFFFFF ? 1 : next + 1;
  while (table.count(next));
  return next;
}

template <class H, class Op>
int Dispatch(LONG info, bool ending, Op op) {
  auto it = Table().find(info);
  if (it == Table().end() || it->second.ended) return 0;
  H* h = dynamic_cast<H*>(it->second.handler);
  if (!h) return 0;  // the value of another kind of request
  Slot& slot = it->second;  // stays put: map nodes move only when erased, which needs depth 0
  if (ending) slot.ended = true;
  ++slot.depth;
  Guarded([&] { op(*h); });
  if (--slot.depth == 0 && slot.ended) Guarded([&] { delete h; });
  return 0;
}

}  // namespace

CEventHandler* FindHandler(LONG value) {
  auto it = Table().find(value);
  return it == Table().end() || it->second.ended ? nullptr : it->second.handler;
}

int LiveHandlers() { return int(Table().size()); }

int PickEvent(int type, const double* point, LONG info) {
  switch (type) {
    case 0: return Dispatch<CPickHandler>(info, true, [&](CPickHandler& h) { h.OnPickPoint(point); });
    case 1: return Dispatch<CPickHandler>(info, true, [](CPickHandler& h) { h.OnPickCancel(); });
    case 2: return Dispatch<CPickHandler>(info, false, [](CPickHandler& h) { h.OnPickDone(); });
    case 3: return Dispatch<CPickHandler>(info, false, [](CPickHandler& h) { h.OnPickProperties(); });
    case 4: return Dispatch<CPickHandler>(info, false, [](CPickHandler& h) { h.OnPickUndo(); });
    default: return 0;
  }
}

int DrawEvent(int type, const double* point, int picknumber, LONG info) {
  switch (type) {
    case 0: return Dispatch<CDrawHandler>(info, true, [](CDrawHandler& h) { h.OnDrawDone(); });
    case 1: return Dispatch<CDrawHandler>(info, true, [](CDrawHandler& h) { h.OnDrawCancel(); });
    case 2:
      return Dispatch<CDrawHandler>(info, false,
                                    [&](CDrawHandler& h) { h.OnDrawPick(point, SHORT(picknumber)); });
    default: return 0;
  }
}

int SelectEvent(int type, LONG info) {
  switch (type) {
    case 0: return Dispatch<CSelectHandler>(info, true, [](CSelectHandler& h) { h.OnSelectDone(); });
    case 1: return Dispatch<CSelectHandler>(info, true, [](CSelectHandler& h) { h.OnSelectCancel(); });
    default: return 0;
  }
}

}  // namespace zeb::addin

CEventHandler::CEventHandler(const IApplication& app, int addinId)
    : m_app(app), m_addinId(addinId), m_token(zeb::addin::NewToken()) {
  zeb::addin::Table().emplace(m_token, zeb::addin::Slot{this});
}

CEventHandler::~CEventHandler() noexcept(false) { zeb::addin::Table().erase(m_token); }

VARIANT CEventHandler::HandlerValue() const {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = m_token;
  return v;
}
