// One cycle of the program's outer loop: the start screen, then a battle.
#include "outer_loop.h"

#include "sprites.h"

namespace {
// The generator is seeded with the time in whole seconds, cut to 32 bits.
void seedFromClock(const CycleHooks& hooks) {
  std::time_t now = hooks.clock ? hooks.clock() : std::time(nullptr);
  crt_srand(static_cast<unsigned>(now));
}
}  // namespace

CycleResult runCycle(const CycleHooks& hooks) {
  CycleResult result;
  initgraph(900, 600, 0);
  seedFromClock(hooks);
  BeginBatchDraw();
  Start::Screen screen = Start::openScreen();
  for (;;) {
    ++result.startFrames;
    if (Start::runFrame(screen)) break;  // START: this frame is not shown
    FlushBatchDraw();
    Sleep(1);
    if (hooks.afterStartFrame) hooks.afterStartFrame(screen);
  }

  cleardevice();
  // Seeded again, so that the battle depends on the second of the click alone, not on how
  // many numbers the start screen drew.
  seedFromClock(hooks);
  loadSprites();
  initgraph(600, 800, 0);
  Game game;
  while (GetAsyncKeyState(VK_ESCAPE) >= 0) {
    game.update();
    game.draw();
    Sleep(20);
    ++result.battleUpdates;
    if (hooks.afterBattleFrame) hooks.afterBattleFrame(game);
  }
  return result;  // the battle's Game is destroyed before the next start screen
}
