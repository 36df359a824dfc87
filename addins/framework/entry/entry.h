// The tk entry points of an add-in: the handler table, the event dispatch and the guard that keeps a
// failed host call inside the add-in.
//
// An add-in defines tkLoad and tkCommand itself (with ZEB_ADDIN_EXPORT and zeb::addin::Guarded around its
// body) and the event entries it needs with the ZEB_ADDIN_*_EVENT macros, so that it exports nothing else.
#pragma once

#include "entry/handlers.h"

#define ZEB_ADDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace zeb::addin {

// Runs f; a failed host call (the dispatch driver's exception) or any other exception ends there, so
// nothing is thrown into the host. Answers whether f ran to its end.
template <class F>
bool Guarded(F&& f) noexcept {
  try {
    f();
    return true;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return false;
}

// The handler that a value names, or null when it names no live handler of this add-in (0, forged,
// already deleted, or a handler whose ending event has already come).
CEventHandler* FindHandler(LONG value);
// Number of live handlers of this add-in.
int LiveHandlers();

// The event dispatch: the operation for the event code runs, and after an ending code the handler is
// deleted. Unknown codes and values do nothing. Always 0.
int PickEvent(int type, const double* point, LONG info);
int DrawEvent(int type, const double* point, int picknumber, LONG info);
int SelectEvent(int type, LONG info);

}  // namespace zeb::addin

#define ZEB_ADDIN_PICK_EVENT                                                    \
  ZEB_ADDIN_EXPORT int tkPickEvent(int, int type, const double* point, int info) { \
    return ::zeb::addin::PickEvent(type, point, info);                          \
  }
#define ZEB_ADDIN_DRAW_EVENT                                                                    \
  ZEB_ADDIN_EXPORT int tkDrawEvent(int, int type, const double* point, int picknumber, int info) { \
    return ::zeb::addin::DrawEvent(type, point, picknumber, info);                              \
  }
#define ZEB_ADDIN_SELECT_EVENT \
  ZEB_ADDIN_EXPORT int tkSelectEvent(int, int type, int info) { return ::zeb::addin::SelectEvent(type, info); }
