// The peak resident memory of the benchmark process, in KiB.
#pragma once

#include <sys/resource.h>

namespace zebbench {

inline long PeakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace zebbench
