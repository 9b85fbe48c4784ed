#include "graphics.h"

int main() {
  initgraph(900, 600, 0);
  for (;;) Sleep(20);
}
