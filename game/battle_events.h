#pragma once
// What happens in a battle, told as it happens to one observer outside the battle (a learning
// layer, sounds). Without an observer, which is the default, nothing is told and the battle runs
// exactly as it would without this header: the observer only watches, it never changes a field.
class Game;

struct BattleEvent {
  enum Kind { fired, rightHit, kill, wrongHit, ram, gameOver };
  Kind kind = fired;
  int bulletWord = -1;  // the pair the bullet carried (fired, rightHit, kill, wrongHit)
  bool bulletEnglish = false;
  int enemyWord = -1;  // the pair the enemy showed before the hit (rightHit, kill, wrongHit, ram)
  bool enemyEnglish = false;
  int x = 0, y = 0;  // where: the bullet's point, or the enemy's for a ram
};

using BattleObserver = void (*)(const Game& game, const BattleEvent& event);
// Null: no observer. Returns the one set before.
BattleObserver setBattleObserver(BattleObserver observer);
// Tells the observer, if any. For the battle's own code.
void tellBattleObserver(const Game& game, const BattleEvent& event);
