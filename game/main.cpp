// Glossavo: the start screen and the battle, one after the other, for as long as the window
// stays open. Closing the window ends the program (the platform layer sees to it).
#include <cstdlib>
#include <ctime>

#include "game.h"
#include "sprites.h"
#include "start.h"

namespace {
void seedFromClock() { std::srand(static_cast<unsigned>(std::time(nullptr))); }
}  // namespace

int main() {
  for (;;) {
    initgraph(900, 600, 0);
    seedFromClock();
    BeginBatchDraw();
    Start::Screen screen = Start::openScreen();
    while (!Start::runFrame(screen)) {
      FlushBatchDraw();
      Sleep(1);
    }

    cleardevice();
    seedFromClock();
    loadSprites();
    initgraph(600, 800, 0);
    {
      Game game;
      while (GetAsyncKeyState(VK_ESCAPE) >= 0) {
        game.update();
        game.draw();
        Sleep(20);
      }
    }  // the battle ends here: its Game is destroyed before the next start screen
  }
}
