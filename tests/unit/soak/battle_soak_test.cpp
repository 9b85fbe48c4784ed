// A million battle frames with random keys: after every frame the battle state is one the
// rest of the program can rely on.
#include <cstdlib>
#include <string>

#include "game.h"
#include "headless.h"
#include "soak_support.h"
#include "sprites.h"
#include "word_bank.h"

namespace {

// Empty when the state holds; else what is wrong.
std::string brokenInvariant(const Game& g) {
  // The checks run in order and the first broken rule is the one returned. The size check comes
  // first because the index checks after it take 0 to 19 as valid pairs.
  if (g.words.size() != 20) return "not 20 pairs";
  auto pairIndex = [&](int i) { return i >= 0 && i < 20; };
  // A target of -1 stands for no target and is allowed; any other value must be an index into the
  // 20 pairs.
  if (g.targetWord != -1 && !pairIndex(g.targetWord)) return "target out of range";
  if (g.enemies.size() > 16) return "more than 16 enemies";
  for (const Enemy& e : g.enemies)
    if (!e.alive || !pairIndex(e.wordIndex) || (e.type != 0 && e.type != 1) || e.hp < 1 || e.hp > 2)
      return "bad enemy";
  for (const Bullet& b : g.bullets)
    if (!b.alive || !pairIndex(b.wordIndex) || b.y < -20) return "bad bullet";
  for (const LetterParticle& p : g.letterParticles)
    if (p.life <= 0 || p.life > 29) return "bad particle";
  for (const Shockwave& s : g.shockwaves)
    if (s.alpha <= 0 || s.alpha > 200 || s.radius > s.maxRadius) return "bad ring";
  if (g.stars.size() != 300) return "not 300 stars";
  for (const Star& s : g.stars)
    if (s.x < 0 || s.x > 599 || s.y < 0 || s.y > 800 || s.brightness < 55 || s.brightness > 254)
      return "bad star";
  if (g.gameOver != 0 && g.gameOver != 1) return "gameOver not 0 or 1";
  // The field is 600 by 800 and the ship 60 by 60, so its centre may come no nearer than 30 to an
  // edge: 30 to 570 across, 30 to 770 down.
  if (g.player.x < 30 || g.player.x > 570 || g.player.y < 30 || g.player.y > 770) return "ship off the field";
  return "";
}

void holdRandomKeys() {
  // Keys come from their own generator so that the battle's draws stay the battle's.
  static unsigned state = 12345;
  state = state * 1103515245u + 12345u;
  // The low bits of such a generator repeat after very few steps, so the keys are taken from the
  // upper half.
  unsigned bits = state >> 16;
  platform::set_key(VK_UP, bits & 1);
  platform::set_key(VK_DOWN, bits & 2);
  platform::set_key(VK_LEFT, bits & 4);
  platform::set_key(VK_RIGHT, bits & 8);
  // Space is up only when all three bits are zero, so it is held in about 7 frames of 8.
  platform::set_key(VK_SPACE, (bits & 0x70) != 0);
}
}  // namespace

TEST(Soak, MillionBattleFramesKeepTheStateSound) {
  openHeadless(600, 800);
  plane = IMAGE(60, 60);
  zdan = IMAGE(10, 24);
  guai1 = IMAGE(52, 52);
  guai2 = IMAGE(64, 64);
  crt_srand(2024);
  Game game;
  int battles = 1, kills = 0;
  long memoryAfterWarmUp = 0;
  for (int frame = 1; frame <= 1000000; ++frame) {
    holdRandomKeys();
    game.update();
    std::string broken = brokenInvariant(game);
    ASSERT_EQ(broken, "") << "frame " << frame;
    if (game.gameOver == 1) {
      // An update after the end must change nothing, so the state is copied first and compared as
      // a whole.
      Game frozen = game;
      game.update();
      ASSERT_TRUE(game == frozen) << "a finished battle changed, frame " << frame;
      kills += game.score / 10;
      game = Game();
      ++battles;
    }
    // The baseline is read late, when the containers have had time to reach their working size;
    // only growth after that counts.
    if (frame == 100000) memoryAfterWarmUp = residentKb();
  }
  platform::release_all_keys();
  EXPECT_GT(battles, 1) << "random keys should lose a battle now and then";
  EXPECT_GT(kills, 0) << "and hit something";
  expectFlatMemory(memoryAfterWarmUp);
}
