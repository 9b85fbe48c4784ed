// Loading the costliest sprite files the loader accepts: 16 million pixels (the pixel limit) of
// noise with alpha, which no compression shrinks, at 8 and at 16 bits a sample, and the 16-bit
// one interlaced (seven passes put together). A battle loads four sprites before it starts.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "graphics.h"
#include "platform.h"

namespace {

constexpr int kWidth = 4096, kHeight = 3906;  // 15 998 976 pixels: the most accepted

// Writes kWidth x kHeight RGBA noise at `depth` bits a sample, with every row Paeth-filtered
// (the costliest filter to undo); returns the path.
std::string writeNoisePng(int depth, bool interlaced) {
  std::string path =
      "/tmp/glossavo-bench-noise-" + std::to_string(depth) + (interlaced ? "-interlaced" : "") + ".png";
  FILE* out = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, out);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
  png_set_IHDR(png, info, kWidth, kHeight, depth, PNG_COLOR_TYPE_RGB_ALPHA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  size_t rowBytes = size_t(kWidth) * 4 * depth / 8;
  std::vector<png_byte> pixels(rowBytes * kHeight);
  std::mt19937 random(7);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    uint32_t r = random();
    pixels[i] = png_byte(r), pixels[i + 1] = png_byte(r >> 8), pixels[i + 2] = png_byte(r >> 16),
    pixels[i + 3] = png_byte(r >> 24);
  }
  std::vector<png_bytep> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) rows[y] = pixels.data() + rowBytes * y;
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
  return path;
}

void BM_LoadLargestAcceptedSprite(benchmark::State& state) {
  platform::use_backend("headless");
  initgraph(10, 10);
  std::string path = writeNoisePng(int(state.range(0)), state.range(1) != 0);
  IMAGE image;
  for (auto _ : state) {
    if (loadimage(&image, path.c_str()) != 0) state.SkipWithError("the file was refused");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadLargestAcceptedSprite)
    ->ArgNames({"bits", "interlaced"})
    ->Args({8, 0})
    ->Args({16, 0})
    ->Args({16, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
}  // namespace
