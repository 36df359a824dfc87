#include "win32/kernel.h"

// The C run time's linear congruential sequence; callers rely on its exact values.
static unsigned int g_seed = 1;

extern "C" {
void w32_srand(unsigned int seed) { g_seed = seed; }
int w32_rand(void) {
  g_seed = g_seed * 214013u + 2531011u;
  return static_cast<int>((g_seed >> 16) & 0x7fffu);
}
}
