// Loading the costliest sprite file the loader accepts: 1024 x 1024 pixels (the pixel limit) of
// noise with alpha, which no compression shrinks. A battle loads four sprites before it starts.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "graphics.h"
#include "platform.h"

namespace {

std::string writeNoisePng() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 1024);
  uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  std::mt19937 random(7);
  for (int i = 0; i < 1024 * 1024; ++i) {
    uint32_t a = random() & 0xFF, r = random() % (a + 1), g = random() % (a + 1), b = random() % (a + 1);
    px[i] = a << 24 | r << 16 | g << 8 | b;  // premultiplied: no channel above alpha
  }
  cairo_surface_mark_dirty(s);
  std::string path = "/tmp/glossavo-bench-noise-1024.png";
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  return path;
}

void BM_LoadLargestAcceptedSprite(benchmark::State& state) {
  platform::use_backend("headless");
  initgraph(10, 10);
  std::string path = writeNoisePng();
  IMAGE image;
  for (auto _ : state) {
    if (loadimage(&image, path.c_str()) != 0) state.SkipWithError("the file was refused");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadLargestAcceptedSprite)->Unit(benchmark::kMillisecond);
}  // namespace
