#pragma once
// A battle on the headless backend with sprites of known sizes and empty entity lists, ready
// for a test to place entities and run one frame. Random draws are checked against the
// sequence crt_rand() gives from the same seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <vector>

#include "game.h"
#include "graphics.h"
#include "headless.h"
#include "platform.h"
#include "sprites.h"

// Half sizes: ship 32 x 24, fast enemy 20 x 15, slow enemy 25 x 20 (odd sides truncate).
inline void useTestSprites() {
  plane = IMAGE(64, 48);
  zdan = IMAGE(8, 16);
  guai1 = IMAGE(40, 30);
  guai2 = IMAGE(51, 41);
}

// The first `count` values crt_rand() gives after crt_srand(seed).
inline std::vector<int> randSequence(unsigned seed, int count) {
  crt_srand(seed);
  std::vector<int> values;
  values.reserve(count);
  for (int i = 0; i < count; ++i) values.push_back(crt_rand());
  return values;
}

// How many crt_rand() values `action` takes after crt_srand(seed): the place of the next value in the
// reference sequence, or -1 when it is not among the first 5000.
inline int drawsConsumed(unsigned seed, const std::function<void()>& action) {
  std::vector<int> reference = randSequence(seed, 5000);
  crt_srand(seed);
  action();
  int next = crt_rand();
  for (size_t i = 0; i < reference.size(); ++i) {
    if (reference[i] == next) return static_cast<int>(i);
  }
  return -1;
}

inline Enemy makeEnemy(int x, int y, int type, int wordIndex, bool isEnglish) {
  Enemy enemy;
  enemy.x = x;
  enemy.y = y;
  enemy.type = type;
  enemy.hp = type == 1 ? 1 : 2;
  enemy.alive = true;
  enemy.wordIndex = wordIndex;
  enemy.isEnglish = isEnglish;
  return enemy;
}

// An enemy placed so that after this frame's descent its centre is at (x, y).
inline Enemy enemyArrivingAt(int x, int y, int type, int wordIndex, bool isEnglish) {
  return makeEnemy(x, y - (type == 1 ? 3 : 1), type, wordIndex, isEnglish);
}

inline Bullet makeBullet(int x, int y, int wordIndex, bool isEnglish) {
  Bullet bullet;
  bullet.x = x;
  bullet.y = y;
  bullet.wordIndex = wordIndex;
  bullet.isEnglish = isEnglish;
  bullet.alive = true;
  return bullet;
}

// A bullet placed so that after this frame's climb its point is at (x, y).
inline Bullet bulletArrivingAt(int x, int y, int wordIndex, bool isEnglish) {
  return makeBullet(x, y + 20, wordIndex, isEnglish);
}

class BattleTest : public ::testing::Test {
 protected:
  static constexpr unsigned kSeed = 20240611;

  static void SetUpTestSuite() { openHeadless(600, 800); }

  // A battle with its 20 pairs, the ship at (150, 400) and nothing else: no stars, so that
  // no wrap draws; frame count 1, so that the next frame neither spawns nor refreshes unless
  // an enemy goes away. The generator is seeded again, so a frame's draws are the reference
  // sequence from its start.
  void SetUp() override { reset(); }

  // Also called by table-driven tests before each case.
  void reset() {
    platform::release_all_keys();
    useTestSprites();
    crt_srand(kSeed);
    game = Game();
    game.stars.clear();
    game.frameCount = 1;
    crt_srand(kSeed);
  }

  void TearDown() override { platform::release_all_keys(); }

  static void hold(std::initializer_list<int> keys) {
    for (int vk : keys) platform::set_key(vk, true);
  }

  // The values that the next frame's draws will take, in order.
  static std::vector<int> reference(int count = 400) {
    std::vector<int> values = randSequence(kSeed, count);
    crt_srand(kSeed);
    return values;
  }

  Game game;
};
