// Bullet hits, rams, damage, score and game over. The ship sits at (150, 400): its box is
// x 118..182, y 376..424. A slow enemy's box is 25 x 20 either side of its centre.
#include <vector>

#include "battle_fixture.h"

namespace {

// The bullet's offset from the enemy's centre, and whether a bullet there should hit.
struct BoxCase {
  int dx;
  int dy;
  bool hits;
};

// The slow enemy's sprite is 51 x 41, so its halves are 25 and 20. Offsets of exactly 25 or 20
// count as hits, a corner included, and one pixel more misses.
const BoxCase kBoxCases[] = {
    {25, 0, true},  {-25, 0, true},  {0, 20, true},  {0, -20, true},  {25, -20, true},
    {26, 0, false}, {-26, 0, false}, {0, 21, false}, {0, -21, false},
};

}  // namespace

TEST_F(BattleTest, BulletHitsWhenItsPointIsInTheClosedBox) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.dx << ", " << c.dy);
    reset();
    // Both are placed one step back, because hits are judged after movement: the enemy starts at y
    // 99 and sinks 1, the bullet starts 20 lower and climbs 20.
    game.enemies = {enemyArrivingAt(300, 100, 0, 3, true)};
    game.bullets = {bulletArrivingAt(300 + c.dx, 100 + c.dy, 3, true)};  // same side: wrong
    game.update();
    // A wrong hit is used as the signal, since it shows in two places: the ship loses one HP and
    // the bullet is gone. A miss leaves both.
    EXPECT_EQ(game.player.hp, c.hits ? 9 : 10);
    EXPECT_EQ(game.bullets.empty(), c.hits);
  }
}

namespace {

// The word and side carried by the bullet and by the enemy it strikes, and whether the two make a
// match.
struct MatchCase {
  const char* name;
  int bulletWord;
  bool bulletEnglish;
  int enemyWord;
  bool enemyEnglish;
  bool matches;
};

// A match needs equal word indexes and different sides. Either one alone gives a wrong hit.
const MatchCase kMatchCases[] = {
    {"English bullet on the gloss", 3, true, 3, false, true},
    {"gloss bullet on the English word", 3, false, 3, true, true},
    {"same side of the same pair", 3, true, 3, true, false},
    {"same gloss side twice", 3, false, 3, false, false},
    {"other pair", 4, false, 3, true, false},
};

}  // namespace

TEST_F(BattleTest, OnlyTheOtherSideOfTheSamePairIsAMatchingHit) {
  for (const MatchCase& c : kMatchCases) {
    SCOPED_TRACE(c.name);
    reset();
    game.enemies = {enemyArrivingAt(300, 100, 0, c.enemyWord, c.enemyEnglish)};
    game.bullets = {bulletArrivingAt(300, 100, c.bulletWord, c.bulletEnglish)};
    game.update();
    ASSERT_EQ(game.enemies.size(), 1u);
    // A match takes one of the slow enemy's 2 HP and leaves the ship alone; a wrong hit does the
    // reverse. The bullet is used up either way.
    EXPECT_EQ(game.enemies[0].hp, c.matches ? 1 : 2);
    EXPECT_EQ(game.player.hp, c.matches ? 10 : 9);
    EXPECT_TRUE(game.bullets.empty());
  }
}

// Draws of a one-bullet frame: the trail takes 0..5, the hit burst 6..105, then 106 on.
TEST_F(BattleTest, MatchingHitThatLeavesTheEnemyAliveRelabelsItWithoutRefresh) {
  game.enemies = {enemyArrivingAt(300, 100, 0, 3, false)};
  // The bullet strikes off centre, at (302, 95) against (300, 100), so the checks below can tell
  // effects placed at the bullet from effects placed at the enemy.
  game.bullets = {bulletArrivingAt(302, 95, 3, true)};
  game.targetWord = 9;  // stale, and stays so: the frame sets no change
  std::vector<int> d = reference();
  game.update();

  ASSERT_EQ(game.enemies.size(), 1u);
  EXPECT_EQ(game.enemies[0].hp, 1);
  // The trail's 6 draws and the burst's 20 particles at 5 draws each make 106, so the new word
  // comes from d[106] over the 20 pairs. The next draw picks the side, even meaning English.
  EXPECT_EQ(game.enemies[0].wordIndex, d[106] % 20);
  EXPECT_EQ(game.enemies[0].isEnglish, d[107] % 2 == 0);
  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(game.targetWord, 9);

  ASSERT_EQ(game.letterParticles.size(), 21u);  // the trail spark, then the burst
  for (size_t i = 1; i < 21; ++i) {
    // The exact starting point is expected, so burst particles must not move in the frame that
    // creates them.
    EXPECT_EQ(game.letterParticles[i].x, 302.0f);
    EXPECT_EQ(game.letterParticles[i].y, 95.0f);
    EXPECT_EQ(game.letterParticles[i].color, 0xFFFFFFu);
  }
  ASSERT_EQ(game.shockwaves.size(), 1u);
  EXPECT_EQ(game.shockwaves[0].x, 302);
  EXPECT_EQ(game.shockwaves[0].y, 95);
  EXPECT_EQ(game.shockwaves[0].radius, 10);
  EXPECT_EQ(game.shockwaves[0].maxRadius, 150);
  EXPECT_EQ(game.shockwaves[0].alpha, 200);
}

TEST_F(BattleTest, KillScoresTenBurstsAndRefreshesTheTarget) {
  // A fast enemy has 1 HP, so a single match destroys it. The frame count goes from 1 to 2, which
  // is no tenth frame, so a change of target can only come from the kill.
  game.enemies = {enemyArrivingAt(300, 100, 1, 3, false)};
  game.bullets = {bulletArrivingAt(302, 95, 3, true)};
  game.targetWord = 3;
  std::vector<int> d = reference();
  game.update();

  EXPECT_TRUE(game.enemies.empty());
  EXPECT_EQ(game.score, 10);
  EXPECT_EQ(game.player.hp, 10);
  EXPECT_EQ(game.targetWord, -1) << "the refresh ran and found no enemy";

  // A destroyed enemy gets no new word, so draw 106 sets the size of the second burst instead,
  // from 40 to 69 particles.
  size_t killBurst = 40 + d[106] % 30;
  ASSERT_EQ(game.letterParticles.size(), 1 + 20 + killBurst);
  const LetterParticle& amber = game.letterParticles.back();
  EXPECT_EQ(amber.x, 300.0f);
  EXPECT_EQ(amber.y, 100.0f);
  // Colours are stored as 0x00BBGGRR, so this is red 255, green 200, blue 0.
  EXPECT_EQ(amber.color, 0x00C8FFu);
  ASSERT_EQ(game.shockwaves.size(), 3u);
  // The first wave belongs to the hit and starts at the bullet; the other two belong to the kill
  // and start at the enemy's centre.
  EXPECT_EQ(game.shockwaves[0].maxRadius, 150);
  EXPECT_EQ(game.shockwaves[0].x, 302);
  EXPECT_EQ(game.shockwaves[1].maxRadius, 200);
  EXPECT_EQ(game.shockwaves[1].x, 300);
  EXPECT_EQ(game.shockwaves[2].maxRadius, 300);
  EXPECT_EQ(game.shockwaves[2].y, 100);
  EXPECT_EQ(crt_rand(), d[107 + 5 * killBurst]) << "the kill burst takes 5 draws a particle";
}

TEST_F(BattleTest, WrongHitCostsOneHpAndRelabelsTheEnemy) {
  for (int hpBefore : {10, 1}) {
    SCOPED_TRACE(hpBefore);
    reset();
    game.player.hp = hpBefore;
    game.enemies = {enemyArrivingAt(300, 100, 1, 3, true)};
    game.bullets = {bulletArrivingAt(300, 100, 3, true)};
    std::vector<int> d = reference();
    game.update();

    EXPECT_EQ(game.player.hp, hpBefore - 1);
    EXPECT_EQ(game.gameOver, hpBefore == 1 ? 1 : 0) << "HP 0 ends the battle";
    ASSERT_EQ(game.enemies.size(), 1u);
    // A wrong hit never wears the enemy down: even this one with 1 HP survives, and only its word
    // and side are drawn again.
    EXPECT_EQ(game.enemies[0].hp, 1);
    EXPECT_EQ(game.enemies[0].wordIndex, d[106] % 20);
    EXPECT_EQ(game.enemies[0].isEnglish, d[107] % 2 == 0);
    ASSERT_EQ(game.letterParticles.size(), 21u);
    EXPECT_EQ(game.letterParticles[20].color, 0x5050FFu);
    EXPECT_TRUE(game.shockwaves.empty());
  }
}

TEST_F(BattleTest, TheOlderOfTwoOverlappingEnemiesTakesTheHit) {
  // The boxes span x 275..325 and 280..330, so the bullet at 302 lies in both. The list order
  // decides, and the first enemy takes the hit even though the second would have matched.
  game.enemies = {enemyArrivingAt(300, 100, 0, 3, true), enemyArrivingAt(305, 100, 0, 5, true)};
  game.bullets = {bulletArrivingAt(302, 100, 5, false)};  // would match the younger one
  game.update();

  EXPECT_EQ(game.player.hp, 9);
  EXPECT_EQ(game.enemies[0].hp, 2);
  EXPECT_EQ(game.enemies[1].hp, 2);
  EXPECT_EQ(game.enemies[1].wordIndex, 5);
  EXPECT_TRUE(game.enemies[1].isEnglish);
}

TEST_F(BattleTest, LaterBulletPassesOverAnEnemyDestroyedInTheSameFrame) {
  // Both enemies stand on the same spot. If the destroyed one were still considered, the second
  // bullet, carrying word 4, would strike word 3 and cost an HP.
  game.enemies = {enemyArrivingAt(300, 100, 1, 3, true), enemyArrivingAt(300, 100, 0, 4, true)};
  game.bullets = {bulletArrivingAt(300, 100, 3, false), bulletArrivingAt(300, 100, 4, false)};
  game.update();

  EXPECT_EQ(game.score, 10);
  EXPECT_EQ(game.player.hp, 10);
  EXPECT_TRUE(game.bullets.empty());
  ASSERT_EQ(game.enemies.size(), 1u);
  EXPECT_EQ(game.enemies[0].hp, 1) << "the second bullet hit the enemy behind";
}

// Two trails take draws 0..11, the wrong hit's burst 12..111, its new word 112 and 113.
TEST_F(BattleTest, RelabelledEnemyIsJudgedByItsNewWordInTheSameFrame) {
  // The second bullet's word depends on a draw that the frame has yet to make, so the sequence is
  // read ahead. reference() then seeds again, and the update meets the same values.
  std::vector<int> d = reference();
  int newWord = d[112] % 20;
  bool newEnglish = d[113] % 2 == 0;
  game.enemies = {enemyArrivingAt(300, 100, 0, 3, true)};
  game.bullets = {bulletArrivingAt(300, 100, 3, true), bulletArrivingAt(300, 100, newWord, !newEnglish)};
  game.update();

  EXPECT_EQ(game.player.hp, 9) << "one wrong hit";
  ASSERT_EQ(game.enemies.size(), 1u);
  EXPECT_EQ(game.enemies[0].hp, 1) << "then a matching hit on the new word";
  EXPECT_TRUE(game.bullets.empty());
}

TEST_F(BattleTest, EnemyDestroyedByABulletThatAlsoTouchesTheShipCostsOneHp) {
  // The fast enemy's box reaches from y 355 to 385 and the ship's starts at 376, so the two
  // overlap in the frame in which the bullet lands.
  game.enemies = {enemyArrivingAt(150, 370, 1, 3, true)};
  game.bullets = {bulletArrivingAt(150, 370, 3, false)};
  game.update();

  EXPECT_EQ(game.score, 10);
  // The lost HP is the ram's, as the bullet matched: an enemy shot down in this frame can still
  // ram.
  EXPECT_EQ(game.player.hp, 9);
  EXPECT_TRUE(game.enemies.empty());
  // Three waves come from the hit and the kill, and the fourth from the ram.
  ASSERT_EQ(game.shockwaves.size(), 4u);
  EXPECT_EQ(game.shockwaves[3].maxRadius, 180);
  EXPECT_EQ(game.letterParticles.back().color, 0x6464FFu);
}

namespace {

// The ship's HP before three rams in one frame, and the HP and game over flag after them.
struct RamCase {
  int hpBefore;
  int hpAfter;
  int gameOver;
};

// Each ram costs one HP and the total is not stopped at zero, so 2 ends at -1. Game over is set at
// zero or below.
const RamCase kRamCases[] = {{10, 7, 0}, {3, 0, 1}, {2, -1, 1}};

}  // namespace

// Three enemies whose boxes just touch the ship's edges ram it; one a pixel further does not.
TEST_F(BattleTest, EveryEnemyTouchingTheShipRamsIt) {
  for (const RamCase& c : kRamCases) {
    SCOPED_TRACE(c.hpBefore);
    reset();
    game.player.hp = c.hpBefore;
    // With halves of 25 and 20, 207 - 25 = 182 and 444 - 20 = 424 land exactly on the ship's
    // edges, which counts as touching; 208 - 25 = 183 does not.
    game.enemies = {enemyArrivingAt(207, 400, 0, 1, true),  // left edge on the ship's right
                    enemyArrivingAt(150, 444, 0, 2, true),  // top edge on the ship's bottom
                    enemyArrivingAt(208, 400, 0, 3, true),  // one pixel right of it
                    enemyArrivingAt(93, 400, 0, 4, true),   // right edge on the ship's left
                    enemyArrivingAt(300, 300, 0, 5, true)};
    // Word 5 is carried from the other side by an enemy that survives, so the refresh after the
    // rams has a reason to keep this target.
    game.targetWord = 5;
    game.targetIsEnglish = false;
    game.update();

    EXPECT_EQ(game.player.hp, c.hpAfter);
    EXPECT_EQ(game.gameOver, c.gameOver);
    ASSERT_EQ(game.enemies.size(), 2u);
    // Removing the rammers keeps the order of the others, on which the rule that the older enemy
    // takes a hit depends.
    EXPECT_EQ(game.enemies[0].wordIndex, 3);
    EXPECT_EQ(game.enemies[1].wordIndex, 5);
    EXPECT_EQ(game.targetWord, 5) << "the refresh ran and kept the target";
    ASSERT_EQ(game.shockwaves.size(), 3u);
    // Each ram adds 30 particles, and with no bullets there is no trail to add more.
    EXPECT_EQ(game.letterParticles.size(), 90u);
    EXPECT_EQ(game.score, 0);
  }
}

// The fatal loss does not stop the frame: later bullets, rams and the spawn still happen.
// From then on nothing changes, whatever is held.
TEST_F(BattleTest, FatalFrameRunsToItsEndThenTheBattleFreezes) {
  game.player.hp = 1;
  // Starting from 0 makes this frame spawn an enemy, unlike the count of 1 that reset() leaves.
  game.frameCount = 0;
  game.enemies = {enemyArrivingAt(300, 100, 0, 3, true), enemyArrivingAt(450, 100, 0, 4, true),
                  enemyArrivingAt(150, 400, 0, 5, true)};
  game.bullets = {bulletArrivingAt(300, 100, 3, true), bulletArrivingAt(450, 100, 4, true)};
  game.update();

  // The two wrong hits bring 1 down to -1, and the ram makes it -2, so the loss goes on after the
  // first hit has already ended the battle.
  EXPECT_EQ(game.player.hp, -2);
  EXPECT_EQ(game.gameOver, 1);
  EXPECT_TRUE(game.bullets.empty());
  ASSERT_EQ(game.enemies.size(), 3u) << "two hit, the rammer gone, one spawned";
  // The newcomer is added at the end of the list and is still at its starting height, so it does
  // not descend in the frame that spawns it.
  EXPECT_EQ(game.enemies[2].y, -50);
  EXPECT_EQ(game.frameCount, 1);

  Game frozen = game;
  hold({VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE});
  // drawsConsumed() seeds the generator again itself, so a result of 0 means that five updates
  // left the sequence at its first value.
  int draws = drawsConsumed(kSeed, [&] {
    for (int i = 0; i < 5; ++i) game.update();
  });
  EXPECT_TRUE(game == frozen);
  EXPECT_EQ(draws, 0);
}
