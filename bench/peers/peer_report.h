// What a peer program of the DXF benchmark prints: the entities (or records) it walked and the
// seconds the walk took, one line on standard output, which the benchmark reads.
#pragma once

#include <chrono>
#include <cstdio>

namespace zebpeer {

using Clock = std::chrono::steady_clock;

inline int report(long entities, Clock::time_point start) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%ld %.6f\n", entities, seconds);
  return 0;
}

}  // namespace zebpeer
