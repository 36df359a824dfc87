// What the library's own objects and exports share.
#pragma once

#include "ole/automation.h"
#include "ole/refcounted.h"

#include <atomic>
#include <new>

// Runs the body of an export: an allocation failure becomes E_OUTOFMEMORY instead of an exception
// leaving the library.
template <class F>
HRESULT NoThrow(F body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// Reference counting and interface lookup of the objects the library hands out: ole/refcounted.h.
