// The battle's frame step and frame drawing on a crowded but legal state.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game.h"
#include "platform.h"
#include "sprites.h"

namespace {

// 16 enemies, 5 bullets, 400 letter particles, 6 rings and the 300 stars, placed so that
// nothing hits anything in the next frame.
Game crowdedGame() {
  platform::use_backend("headless");
  initgraph(600, 800);
  plane = IMAGE(60, 60);
  zdan = IMAGE(10, 24);
  guai1 = IMAGE(52, 52);
  guai2 = IMAGE(64, 64);
  crt_srand(1);
  Game game;
  for (int i = 0; i < 16; ++i)
    game.enemies.push_back(
        Enemy{60 + (i % 8) * 70, 40 + (i / 8) * 200, i % 2, 1 + i % 2, true, i % 20, i % 3 == 0});
  for (int i = 0; i < 5; ++i) game.bullets.push_back(Bullet{560, 700 - 40 * i, i, true, true});
  for (int i = 0; i < 400; ++i)
    game.letterParticles.push_back(
        LetterParticle{float(i % 600), float(i % 800), 0.4f, -0.2f, 29, char('A' + i % 26), 0xFFB4B4});
  for (int i = 0; i < 6; ++i) game.shockwaves.push_back(Shockwave{100 * i, 500, 10 + 8 * i, 300, 200});
  game.player = Player{300, 750, 10, 10};
  game.targetWord = 3;
  return game;
}

void BM_BattleUpdate(benchmark::State& state) {
  const Game crowded = crowdedGame();
  Game game = crowded;
  for (auto _ : state) {
    game = crowded;  // the same crowded frame every time; vector capacity is reused
    game.update();
    benchmark::DoNotOptimize(game.frameCount);
  }
}
BENCHMARK(BM_BattleUpdate);

void BM_BattleStateCopy(benchmark::State& state) {
  // What BM_BattleUpdate spends on restoring the state, to subtract from it.
  const Game crowded = crowdedGame();
  Game game = crowded;
  for (auto _ : state) {
    game = crowded;
    benchmark::DoNotOptimize(game.frameCount);
  }
}
BENCHMARK(BM_BattleStateCopy);

void BM_BattleDraw(benchmark::State& state) {
  Game game = crowdedGame();
  loadSprites();  // the real sprites when run from the build folder; else the empty stand-ins
  for (auto _ : state) game.draw();
}
BENCHMARK(BM_BattleDraw);

void BM_BattleFrame(benchmark::State& state) {
  const Game crowded = crowdedGame();
  loadSprites();
  Game game = crowded;
  for (auto _ : state) {
    game = crowded;
    game.update();
    game.draw();
  }
}
BENCHMARK(BM_BattleFrame);
}  // namespace
