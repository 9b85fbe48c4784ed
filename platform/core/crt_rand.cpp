// The random numbers of the Windows C runtime: a linear congruential generator whose values
// run from 0 to 32767. The game draws every random number from it, so that a seeded battle
// replays draw for draw on any system, whatever the C library's own rand gives there.
#include "winshim.h"

namespace {
// Unseeded, the generator starts as if seeded with 1, as the C runtime's does.
uint32_t state = 1;
}  // namespace

void crt_srand(unsigned seed) { state = seed; }

int crt_rand() {
  state = state * 214013u + 2531011u;  // modulo 2^32
  return static_cast<int>((state >> 16) & CRT_RAND_MAX);
}
