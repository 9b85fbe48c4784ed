// Presenting to a real window (needs a display, e.g. Xvfb): the copy of the canvas into the
// window and the window system's update, without the 60-a-second pacing that FlushBatchDraw adds.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/backend.h"
#include "core/canvas.h"
#include "core/device.h"
#include "graphics.h"
#include "platform.h"

namespace {
void BM_PresentToWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  platform::use_backend("sdl");
  initgraph(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  setfillcolor(RGB(30, 70, 150));
  solidrectangle(0, 0, 900, 800);
  cairo_surface_t* canvas = core::canvas().dc->surface;
  for (auto _ : state) core::backend().present(canvas);
  closegraph();
  platform::use_backend("headless");
}
BENCHMARK(BM_PresentToWindow)->Args({900, 600})->Args({600, 800})->Unit(benchmark::kMicrosecond);
}  // namespace
