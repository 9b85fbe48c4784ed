// Glossavo: the start screen and the battle, one after the other, for as long as the window
// stays open. Closing the window ends the program (the platform layer sees to it).
#include "outer_loop.h"

int main() {
  for (;;) runCycle();
}
