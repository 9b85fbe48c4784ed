#pragma once
// Shared by tests that draw: the headless backend and a fresh canvas of the given size.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics.h"
#include "platform.h"

inline void openHeadless(int width, int height) {
  platform::use_backend("headless");
  platform::set_headless_idle_hook(nullptr);
  platform::release_all_keys();
  FlushMouseMsgBuffer();
  initgraph(width, height);
}

// Red, green and blue of a canvas pixel.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline Rgb rgbAt(int x, int y) {
  COLORREF c = platform::pixel(x, y);
  return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Number of canvas pixels of exactly this colour inside the rectangle [x0, x1) x [y0, y1).
inline int countColour(COLORREF colour, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += platform::pixel(x, y) == colour;
  return n;
}

// Writes a PNG of premultiplied ARGB pixels given by pixelAt(x, y); returns its path.
template <typename PixelAt>
std::string writePng(const std::string& name, int width, int height, PixelAt pixelAt) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px[y * stride + x] = pixelAt(x, y);
  cairo_surface_mark_dirty(s);
  std::string path = testing::TempDir() + name;
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  return path;
}

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The PNG's bytes with a header that claims 100000 x 100000 pixels.
inline std::string claimingHugeSize(const std::string& png) {
  return png.substr(0, 16) + std::string("\x00\x01\x86\xA0\x00\x01\x86\xA0", 8) + png.substr(24);
}
