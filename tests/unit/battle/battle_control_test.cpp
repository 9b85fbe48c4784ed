// Steering, firing and the choice of the target.
#include <vector>

#include "battle_fixture.h"

namespace {

// One steering step: the ship's sprite size and centre before the frame, the keys held during it,
// and the centre expected after a single update.
struct SteerCase {
  const char* name;
  int spriteWidth;
  int spriteHeight;
  int x;
  int y;
  std::vector<int> keys;
  int expectedX;
  int expectedY;
};

// The centre must stay half a sprite away from each edge of the 600 x 800 field, with the half
// taken by integer division. At the right edge, 565 + 10 = 575 is cut to 600 - 65 / 2 = 568. A
// sprite 700 wide gives a lower bound of 350 and an upper bound of 250, and the upper one is
// applied last, so x ends at 250.
const SteerCase kSteerCases[] = {
    {"up and down cancel", 64, 48, 300, 400, {VK_UP, VK_DOWN}, 300, 400},
    {"left and right cancel", 64, 48, 300, 400, {VK_LEFT, VK_RIGHT}, 300, 400},
    {"up moves ten", 64, 48, 300, 400, {VK_UP}, 300, 390},
    {"right and down both apply", 64, 48, 300, 400, {VK_RIGHT, VK_DOWN}, 310, 410},
    {"right edge, even width", 64, 48, 565, 400, {VK_RIGHT}, 568, 400},
    {"right edge, odd width truncates", 65, 48, 565, 400, {VK_RIGHT}, 568, 400},
    {"left edge, odd width truncates", 65, 48, 38, 400, {VK_LEFT}, 32, 400},
    {"top edge, odd height truncates", 64, 49, 300, 30, {VK_UP}, 300, 24},
    {"bottom edge, even height", 64, 48, 300, 790, {VK_DOWN}, 300, 776},
    {"outside the field without keys", 64, 48, 0, 1000, {}, 32, 776},
    {"wider than the field: upper bound wins", 700, 48, 300, 400, {}, 250, 400},
    {"taller than the field: upper bound wins", 64, 900, 300, 400, {VK_UP}, 300, 350},
};

}  // namespace

TEST_F(BattleTest, SteeringMovesAndClampsTheShip) {
  for (const SteerCase& c : kSteerCases) {
    SCOPED_TRACE(c.name);
    reset();
    // This has to follow reset(), which puts the standard 64 x 48 ship back.
    plane = IMAGE(c.spriteWidth, c.spriteHeight);
    game.player.x = c.x;
    game.player.y = c.y;
    for (int vk : c.keys) platform::set_key(vk, true);
    game.update();
    EXPECT_EQ(game.player.x, c.expectedX);
    EXPECT_EQ(game.player.y, c.expectedY);
  }
}

namespace {

// The gun and target before a frame with Space held, and what that frame should leave. The
// cooldown is counted in frames, and a target word of -1 means there is no target.
struct FireCase {
  const char* name;
  int cooldown;
  int targetWord;
  bool fires;
  int cooldownAfter;
};

// The countdown runs before the shot is considered: 1 drops to 0 and fires at once, which sets 25,
// while 2 drops to 1 and has to wait.
const FireCase kFireCases[] = {
    {"ready gun fires", 0, 2, true, 25},
    {"cooldown 1 runs out and fires in the same frame", 1, 2, true, 25},
    {"cooldown 2 only counts down", 2, 2, false, 1},
    {"no target: Space does nothing", 0, -1, false, 0},
};

}  // namespace

TEST_F(BattleTest, SpaceFiresWhenTheGunIsReadyAndATargetExists) {
  for (const FireCase& c : kFireCases) {
    SCOPED_TRACE(c.name);
    reset();
    // The enemy stands far to the right of the ship's column at x 150, so the new bullet cannot
    // hit it and change the target by another route.
    game.enemies.push_back(makeEnemy(500, 100, 0, 7, true));
    game.player.fireCooldown = c.cooldown;
    game.targetWord = c.targetWord;
    game.targetIsEnglish = true;
    hold({VK_SPACE});
    game.update();

    EXPECT_EQ(game.player.fireCooldown, c.cooldownAfter);
    if (c.fires) {
      ASSERT_EQ(game.bullets.size(), 1u);
      // Starts 10 above the ship's centre and climbs 20 in its first frame.
      EXPECT_EQ(game.bullets[0].x, 150);
      EXPECT_EQ(game.bullets[0].y, 370);
      // The bullet keeps the word and side that were the target when it was fired, although the
      // target is replaced in the same frame.
      EXPECT_EQ(game.bullets[0].wordIndex, c.targetWord);
      EXPECT_TRUE(game.bullets[0].isEnglish);
      // The only enemy is drawn again as the new target.
      EXPECT_EQ(game.targetWord, 7);
      // The enemy shows English, so the new target is the other side of its pair.
      EXPECT_FALSE(game.targetIsEnglish);
    } else {
      EXPECT_TRUE(game.bullets.empty());
      EXPECT_EQ(game.targetWord, c.targetWord);
    }
  }
}

TEST_F(BattleTest, EveryShotDrawsANewTargetAmongTheEnemies) {
  game.enemies = {makeEnemy(400, 100, 0, 4, true), makeEnemy(450, 100, 0, 5, false),
                  makeEnemy(500, 100, 1, 6, false)};
  game.targetWord = 5;  // still valid: the second enemy shows its other side
  game.targetIsEnglish = true;
  hold({VK_SPACE});
  // reference() seeds the generator again, so it is called just before the update. The choice then
  // takes draws[0], which also shows that nothing earlier in the frame draws.
  std::vector<int> draws = reference();
  game.update();

  ASSERT_EQ(game.bullets.size(), 1u);
  EXPECT_EQ(game.bullets[0].wordIndex, 5);
  EXPECT_TRUE(game.bullets[0].isEnglish);
  const Enemy& chosen = game.enemies[draws[0] % 3];
  EXPECT_EQ(game.targetWord, chosen.wordIndex);
  EXPECT_EQ(game.targetIsEnglish, !chosen.isEnglish);
}

TEST_F(BattleTest, ShotWithNoEnemyLeftClearsTheTarget) {
  // Firing asks only whether a target is set, not whether some enemy still carries it, so the
  // stale word goes out with the bullet. The choice that follows finds an empty list and leaves
  // -1.
  game.targetWord = 3;  // stale: nobody shows it any more
  hold({VK_SPACE});
  game.update();
  ASSERT_EQ(game.bullets.size(), 1u);
  EXPECT_EQ(game.bullets[0].wordIndex, 3);
  EXPECT_EQ(game.targetWord, -1);
}

TEST_F(BattleTest, SpaceHeldFiresOnceEveryTwentyFiveFrames) {
  game.enemies.push_back(makeEnemy(500, 0, 0, 7, true));
  game.targetWord = 7;
  game.targetIsEnglish = false;
  hold({VK_SPACE});
  std::vector<int> shotFrames;
  for (int frame = 1; frame <= 60; ++frame) {
    game.update();
    // The cooldown reads 25 only at the end of a frame that fired, as the next frame lowers it to
    // 24. A shot in frame 1 therefore reaches 0 and fires again in frame 26, then in 51.
    if (game.player.fireCooldown == 25) shotFrames.push_back(frame);
  }
  EXPECT_EQ(shotFrames, (std::vector<int>{1, 26, 51}));
}

namespace {

// What a frame does to the target. Kept also covers frames in which no refresh takes place.
enum class Outcome { Kept, Cleared, Drawn };

struct RefreshCase {
  const char* name;
  // The update raises the count by one before the refresh is decided, so 9 becomes 10 and
  // refreshes, while 4 becomes 5 and does not.
  int frameCountBefore;
  std::vector<Enemy> enemies;
  int targetWord;
  bool targetIsEnglish;
  Outcome outcome;
};

// All these enemies share one spot away from the ship, so only their word and side can affect the
// outcome.
Enemy showing(int wordIndex, bool isEnglish) { return makeEnemy(400, 100, 0, wordIndex, isEnglish); }

// A target is valid while some enemy shows the same pair from the opposite side: target 3 with
// false needs an enemy showing 3 with true. The last row has a target nobody carries, so it would
// be replaced if that frame refreshed.
const std::vector<RefreshCase> kRefreshCases = {
    {"kept while an enemy shows the other side",
     9,
     {showing(8, true), showing(3, true)},
     3,
     false,
     Outcome::Kept},
    {"kept by a later enemy when the first shows the same side",
     9,
     {showing(3, false), showing(3, true)},
     3,
     false,
     Outcome::Kept},
    {"replaced when only the same side carries the pair",
     9,
     {showing(3, false), showing(8, true)},
     3,
     false,
     Outcome::Drawn},
    {"stale target replaced", 9, {showing(3, false), showing(8, true)}, 5, true, Outcome::Drawn},
    {"no target: one is drawn", 19, {showing(3, false), showing(8, true)}, -1, true, Outcome::Drawn},
    {"no enemy: target cleared", 9, {}, 3, false, Outcome::Cleared},
    {"between multiples of ten nothing changes", 4, {showing(3, false)}, 5, true, Outcome::Kept},
};

}  // namespace

TEST_F(BattleTest, RefreshKeepsOrReplacesTheTargetEveryTenthFrame) {
  for (const RefreshCase& c : kRefreshCases) {
    SCOPED_TRACE(c.name);
    reset();
    game.frameCount = c.frameCountBefore;
    game.enemies = c.enemies;
    game.targetWord = c.targetWord;
    game.targetIsEnglish = c.targetIsEnglish;
    std::vector<int> draws = reference();
    game.update();

    switch (c.outcome) {
      case Outcome::Kept:
        EXPECT_EQ(game.targetWord, c.targetWord);
        EXPECT_EQ(game.targetIsEnglish, c.targetIsEnglish);
        // The next value is still the first of the sequence, so the frame took none.
        EXPECT_EQ(crt_rand(), draws[0]) << "no draw";
        break;
      case Outcome::Cleared:
        EXPECT_EQ(game.targetWord, -1);
        EXPECT_EQ(crt_rand(), draws[0]) << "no draw";
        break;
      case Outcome::Drawn: {
        // The draw modulo the list size picks the enemy, and the target becomes the side that
        // enemy does not show.
        const Enemy& chosen = c.enemies[draws[0] % c.enemies.size()];
        EXPECT_EQ(game.targetWord, chosen.wordIndex);
        EXPECT_EQ(game.targetIsEnglish, !chosen.isEnglish);
        EXPECT_EQ(crt_rand(), draws[1]) << "one draw";
        break;
      }
    }
  }
}
