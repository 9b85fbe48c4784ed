#pragma once
// The program's endless loop, one cycle at a time: the start screen until START is clicked,
// then a battle until Esc is down when a battle frame begins. main runs cycles forever; tests
// drive single cycles on the headless backend and watch them through the hooks.
#include <ctime>
#include <functional>

#include "game.h"
#include "start.h"

struct CycleHooks {
  // Whole seconds for seeding the generator; null: the calendar time.
  std::time_t (*clock)() = nullptr;
  // After each start-screen frame that did not take START (shown, slept).
  std::function<void(const Start::Screen&)> afterStartFrame;
  // After each battle frame (updated, drawn, slept).
  std::function<void(const Game&)> afterBattleFrame;
};

struct CycleResult {
  int startFrames = 0;    // start-screen frames, the one that took START included
  int battleUpdates = 0;  // battle frames run before Esc ended the battle
};

CycleResult runCycle(const CycleHooks& hooks = CycleHooks());
