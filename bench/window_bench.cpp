// Presenting to a real window (needs a display, e.g. Xvfb): the copy of the canvas into the
// window and the window system's update, without the 60-a-second pacing that FlushBatchDraw adds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/backend.h"
#include "core/canvas.h"
#include "core/device.h"
#include "core/full_rows.h"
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
  const std::vector<core::ChangedRect> whole = {
      {0, 0, cairo_image_surface_get_width(canvas), cairo_image_surface_get_height(canvas)}};
  for (auto _ : state) core::backend().present(canvas, whole);
  closegraph();
  platform::use_backend("headless");
}
BENCHMARK(BM_PresentToWindow)->Args({900, 600})->Args({600, 800})->Unit(benchmark::kMicrosecond);

// A battle's sky to a real window, frame after frame: the canvas cleared, 300 stars a pixel
// further down each frame, and the present of the rows that changed, without the pacing. CPU time is the
// game's share.
void BM_StarsFrameToWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  platform::use_backend("sdl");
  initgraph(600, 800);
  cairo_surface_t* canvas = core::canvas().dc->surface;
  int frame = 0;
  for (auto _ : state) {
    cleardevice();
    for (int i = 0; i < 300; ++i) {
      setfillcolor((i % 200 + 55) * 0x010101u);
      solidcircle((i * 37) % 600, ((i * 53) + frame) % 800, 1);
    }
    ++frame;
    core::backend().present(canvas, core::take_changed_rects());
  }
  closegraph();
  platform::use_backend("headless");
}
BENCHMARK(BM_StarsFrameToWindow)->Unit(benchmark::kMicrosecond);
}  // namespace
