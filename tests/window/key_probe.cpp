// For the key-table window test: opens a small window through the platform layer and prints the
// virtual-key codes that read as held, one line whenever the set changes ("held: 16 160").
// Runs until its window is closed or it is killed.
#include <cstdio>
#include <string>

#include "graphics.h"

int main() {
  initgraph(320, 120);
  std::string last;
  for (;;) {
    std::string now = "held:";
    for (int vk = 1; vk < 256; ++vk)
      if (GetAsyncKeyState(vk) < 0) now += " " + std::to_string(vk);
    if (now != last) {
      std::printf("%s\n", now.c_str());
      std::fflush(stdout);
      last = now;
    }
    Sleep(10);
  }
}
