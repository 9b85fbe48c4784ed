#pragma once
// The three levels: 3 is the battle as the game has it, 2 and 1 gentler (enemies fall and come
// more slowly, the ship has more HP).
#include "battle_setup.h"

namespace learn {
constexpr int kDefaultLevel = 2;  // a new learner's
inline bool validLevel(int level) { return level >= 1 && level <= 3; }
inline BattleRules levelRules(int level) {
  if (level == 1) return BattleRules{30, 200, 3};
  if (level == 2) return BattleRules{25, 150, 2};
  return BattleRules{};
}
}  // namespace learn
