// Internal helpers shared by the library's sources (not installed).
#pragma once

#include <cstddef>

#include "smartheap.h"

namespace utx {

// The library's default pool, made on first use (inside the memory manager's critical section).
MEM_POOL defaultPool();
// `pool`, or the default pool when it is null.
inline MEM_POOL poolOr(MEM_POOL pool) { return pool != nullptr ? pool : defaultPool(); }
// A block from `pool`, retried while the installed new handler lets it; size 0 is served as 1.
void* allocRetrying(MEM_POOL pool, std::size_t size) noexcept;

}  // namespace utx

class P_STRING;

namespace utx {

// The 8-bit text of an 8-bit string (null for an empty or a 16-bit string).
const char* text8(const P_STRING& s);

}  // namespace utx
