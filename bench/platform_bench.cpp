// The drawing calls a frame is made of, on the headless backend: each benchmark draws one
// frame's worth of one kind of call.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics.h"
#include "outlined_text.h"
#include "platform.h"
#include "sprite_draw.h"
#include "start.h"

namespace {

void openCanvas(int width, int height) {
  platform::use_backend("headless");
  initgraph(width, height);
  BeginBatchDraw();
}

void BM_ClearAndPresent(benchmark::State& state) {
  openCanvas(600, 800);
  for (auto _ : state) {
    cleardevice();
    FlushBatchDraw();
  }
}
BENCHMARK(BM_ClearAndPresent);

void BM_SkyLines600x3px(benchmark::State& state) {
  openCanvas(900, 600);
  setlinestyle(PS_SOLID, 3);
  int frame = 0;
  for (auto _ : state) {
    // Each frame's sky differs from the last (a sky the canvas already holds is not rewritten),
    // and a read of a pixel makes the held rows reach the canvas within the timed frame.
    ++frame;
    for (int i = 0; i < 600; ++i) {
      setlinecolor(RGB(i / 5, 70 + (frame & 1), 150));
      line(0, i, 900, i);
    }
    benchmark::DoNotOptimize(getpixel(0, 0));
  }
}
BENCHMARK(BM_SkyLines600x3px);

void BM_Stars300(benchmark::State& state) {
  openCanvas(600, 800);
  for (auto _ : state) {
    for (int i = 0; i < 300; ++i) {
      setfillcolor((i % 200 + 55) * 0x010101u);
      solidcircle((i * 37) % 600, (i * 53) % 800, 1);
    }
  }
}
BENCHMARK(BM_Stars300);

void BM_OneLetterText400(benchmark::State& state) {
  openCanvas(600, 800);
  setbkmode(TRANSPARENT);
  for (auto _ : state) {
    for (int i = 0; i < 400; ++i) {
      settextcolor(0xFF0000 + i);
      settextstyle(15, 0, "Arial");
      outtextxy((i * 37) % 600, (i * 53) % 800, char('A' + i % 26));
    }
  }
}
BENCHMARK(BM_OneLetterText400);

void BM_OutlinedLabel20(benchmark::State& state) {
  openCanvas(600, 800);
  const std::string labels[] = {"accident", "在...之中", "congratulations", "打扫"};
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) Start::drawOutlinedText(30 * i, 20 * i, labels[i % 4], 0x64FFFF, 16);
  }
}
BENCHMARK(BM_OutlinedLabel20);

void BM_Sprite64Blend20(benchmark::State& state) {
  openCanvas(600, 800);
  IMAGE sprite(64, 64);
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) rotate_draw(sprite, 32, 32, 40 + 25 * i, 300, 64, 64, 0, 0, 64, 64, 0);
  }
}
BENCHMARK(BM_Sprite64Blend20);

void BM_StartScreenFrame(benchmark::State& state) {
  openCanvas(900, 600);
  Start::Screen screen = Start::openScreen();
  for (auto _ : state) {
    Start::runFrame(screen);
    FlushBatchDraw();
  }
}
BENCHMARK(BM_StartScreenFrame);

}  // namespace
