// Motion of bullets, enemies, sparks, rings and stars; enemy spawning; the random draws each
// of them takes.
#include <vector>

#include "battle_fixture.h"

namespace {

struct DescentCase {
  const char* name;
  int type;
  int y;
  bool stays;
  int expectedY;
};

const DescentCase kDescentCases[] = {
    {"slow enemy falls 1", 0, 100, true, 101},
    {"fast enemy falls 3, not 4", 1, 100, true, 103},
    {"slow enemy reaching 850 stays", 0, 849, true, 850},
    {"slow enemy passing 850 leaves", 0, 850, false, 0},
    {"fast enemy reaching 850 stays", 1, 847, true, 850},
    {"fast enemy passing 850 leaves", 1, 848, false, 0},
};

}  // namespace

// An enemy that leaves makes the target refresh run, though the frame count is no multiple of 10.
TEST_F(BattleTest, EnemiesFallByTypeAndLeavePast850) {
  for (const DescentCase& c : kDescentCases) {
    SCOPED_TRACE(c.name);
    reset();
    game.enemies = {makeEnemy(300, c.y, c.type, 2, true), makeEnemy(400, 100, 0, 4, true)};
    game.targetWord = 9;  // stale
    game.targetIsEnglish = true;
    game.update();

    if (c.stays) {
      ASSERT_EQ(game.enemies.size(), 2u);
      EXPECT_EQ(game.enemies[0].y, c.expectedY);
      EXPECT_EQ(game.targetWord, 9) << "no refresh";
    } else {
      ASSERT_EQ(game.enemies.size(), 1u);
      EXPECT_EQ(game.enemies[0].x, 400);
      EXPECT_EQ(game.targetWord, 4) << "refreshed from the enemy left";
      EXPECT_FALSE(game.targetIsEnglish);
    }
  }
}

TEST_F(BattleTest, BulletAtMinus20StaysAndOnePastItLeavesWithoutATrail) {
  game.bullets = {makeBullet(100, 0, 1, true), makeBullet(200, -1, 1, true)};
  game.update();
  ASSERT_EQ(game.bullets.size(), 1u);
  EXPECT_EQ(game.bullets[0].x, 100);
  EXPECT_EQ(game.bullets[0].y, -20);
  ASSERT_EQ(game.letterParticles.size(), 1u) << "only the bullet that stays leaves a spark";

  game.update();
  EXPECT_TRUE(game.bullets.empty());
}

// Letter, life, red, green, then the two velocities; the spark ages once in its birth frame.
TEST_F(BattleTest, TrailSparkIsBuiltFromSixDrawsInOrder) {
  game.bullets = {makeBullet(100, 320, 1, true)};
  std::vector<int> d = reference();
  game.update();

  ASSERT_EQ(game.letterParticles.size(), 1u);
  const LetterParticle& spark = game.letterParticles[0];
  float vx = (d[4] % 100 - 50) * 0.04f;
  float vy = (d[5] % 100 - 50) * 0.04f;
  EXPECT_EQ(spark.letter, static_cast<char>('A' + d[0] % 26));
  EXPECT_EQ(spark.life, 15 + d[1] % 15 - 1);
  EXPECT_EQ(spark.color, 0xFF0000u + (180 + d[3] % 75) * 256u + (180 + d[2] % 75));
  EXPECT_EQ(spark.vx, vx);
  EXPECT_EQ(spark.vy, vy);
  EXPECT_EQ(spark.x, 100.0f + vx);
  EXPECT_EQ(spark.y, 300.0f + vy);
}

// Parity chooses letter or digit, then the character, life and the two velocities.
TEST_F(BattleTest, BurstParticleIsBuiltFromFiveDrawsInOrder) {
  std::vector<int> d = reference();
  game.spawnLetterBurst(10, 20, 2, 0x123456);

  ASSERT_EQ(game.letterParticles.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const int* r = &d[5 * i];
    const LetterParticle& particle = game.letterParticles[i];
    char letter = r[0] % 2 != 0 ? static_cast<char>('A' + r[1] % 26) : static_cast<char>('0' + r[1] % 10);
    EXPECT_EQ(particle.letter, letter);
    EXPECT_EQ(particle.life, 15 + r[2] % 15);
    EXPECT_EQ(particle.vx, (r[3] % 100 - 50) * 0.04f);
    EXPECT_EQ(particle.vy, (r[4] % 100 - 50) * 0.04f);
    EXPECT_EQ(particle.x, 10.0f);
    EXPECT_EQ(particle.y, 20.0f);
    EXPECT_EQ(particle.color, 0x123456u);
  }
}

TEST_F(BattleTest, ParticlesMoveByTheirVelocityAndGoWhenLifeRunsOut) {
  game.letterParticles.push_back({10.5f, 20.0f, 0.25f, -1.5f, 2, 'K', 0xFFFFFF});
  game.update();
  ASSERT_EQ(game.letterParticles.size(), 1u);
  EXPECT_EQ(game.letterParticles[0].x, 10.75f);
  EXPECT_EQ(game.letterParticles[0].y, 18.5f);
  EXPECT_EQ(game.letterParticles[0].life, 1);
  game.update();
  EXPECT_TRUE(game.letterParticles.empty());
}

namespace {

struct RingCase {
  int maxRadius;
  int framesDrawn;
  int lastRadius;
  int alphaAtRemoval;
};

const RingCase kRingCases[] = {
    {146, 18, 146, 110},  // a radius equal to the maximum is still drawn
    {150, 18, 146, 110}, {180, 22, 178, 90}, {200, 24, 194, 80}, {300, 37, 298, 15},
};

}  // namespace

// A ring made by a hit is drawn once at birth, then after every frame step that keeps it.
TEST_F(BattleTest, RingsLiveUntilTheirRadiusPassesTheMaximum) {
  for (const RingCase& c : kRingCases) {
    SCOPED_TRACE(c.maxRadius);
    reset();
    game.spawnShockwave(300, 400, c.maxRadius);
    int framesDrawn = 1;
    Shockwave last = game.shockwaves[0];
    while (true) {
      game.update();
      if (game.shockwaves.empty()) break;
      ++framesDrawn;
      last = game.shockwaves[0];
      ASSERT_LT(framesDrawn, 100);
    }
    EXPECT_EQ(framesDrawn, c.framesDrawn);
    EXPECT_EQ(last.radius, c.lastRadius);
    EXPECT_EQ(last.alpha - 5, c.alphaAtRemoval);
  }
}

TEST_F(BattleTest, StarsFallAndWrapToTheTopWithTwoDraws) {
  game.stars = {{5, 799, 100}, {6, 800, 100}, {7, 0, 60}};
  std::vector<int> d = reference();
  game.update();

  ASSERT_EQ(game.stars.size(), 3u);
  EXPECT_EQ(game.stars[0].x, 5);
  EXPECT_EQ(game.stars[0].y, 800);
  EXPECT_EQ(game.stars[0].brightness, 100);
  EXPECT_EQ(game.stars[1].x, d[0] % 600);
  EXPECT_EQ(game.stars[1].y, 0);
  EXPECT_EQ(game.stars[1].brightness, 55 + d[1] % 200);
  EXPECT_EQ(game.stars[2].y, 1);
}

namespace {

// A seed whose first draw has the given remainder modulo 100.
unsigned seedWithFirstDrawModulo100(int remainder) {
  for (unsigned seed = 1;; ++seed) {
    crt_srand(seed);
    if (crt_rand() % 100 == remainder) return seed;
  }
}

}  // namespace

// Kind, x, pair, side: four draws. A kind draw of 39 modulo 100 is still slow, 40 is fast.
TEST_F(BattleTest, SpawnBuildsAnEnemyFromFourDraws) {
  for (int kindRemainder : {39, 40}) {
    SCOPED_TRACE(kindRemainder);
    reset();
    game.frameCount = 0;
    unsigned seed = seedWithFirstDrawModulo100(kindRemainder);
    std::vector<int> d = randSequence(seed, 4);
    crt_srand(seed);
    game.update();

    ASSERT_EQ(game.enemies.size(), 1u);
    const Enemy& enemy = game.enemies[0];
    bool fast = kindRemainder == 40;
    EXPECT_EQ(enemy.type, fast ? 1 : 0);
    EXPECT_EQ(enemy.hp, fast ? 1 : 2);
    EXPECT_EQ(enemy.x, 50 + d[1] % 500);
    EXPECT_EQ(enemy.y, -50);
    EXPECT_EQ(enemy.wordIndex, d[2] % 20);
    EXPECT_EQ(enemy.isEnglish, d[3] % 2 == 0);
    EXPECT_TRUE(enemy.alive);
    EXPECT_EQ(game.frameCount, 1);
  }
}

TEST_F(BattleTest, FirstEnemyComesInFrameOneThenEverySixtyFrames) {
  crt_srand(kSeed);
  game = Game();
  std::vector<int> spawnFrames;
  for (int frame = 1; frame <= 125; ++frame) {
    size_t before = game.enemies.size();
    game.update();
    if (game.enemies.size() > before) spawnFrames.push_back(frame);
  }
  EXPECT_EQ(spawnFrames, (std::vector<int>{1, 61, 121}));
}

namespace {

struct DrawCountCase {
  const char* name;
  std::function<void(Game&)> prepare;
  bool burstOf20;  // call the burst recipe instead of running a frame
  int draws;
};

}  // namespace

TEST_F(BattleTest, EachRandomRecipeTakesItsExactNumberOfDraws) {
  const std::vector<DrawCountCase> cases = {
      {"quiet frame", [](Game&) {}, false, 0},
      {"burst of 20 particles", [](Game&) {}, true, 100},
      {"trail spark", [](Game& g) { g.bullets = {makeBullet(100, 300, 1, true)}; }, false, 6},
      {"spawn", [](Game& g) { g.frameCount = 0; }, false, 4},
      {"star wrap",
       [](Game& g) {
         g.stars = {{1, 800, 60}};
       },
       false, 2},
  };
  for (const DrawCountCase& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.prepare(game);
    int draws = drawsConsumed(kSeed, [&] {
      if (c.burstOf20) {
        game.spawnLetterBurst(0, 0, 20, 0xFFFFFF);
      } else {
        game.update();
      }
    });
    EXPECT_EQ(draws, c.draws);
  }
}
