#include "pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace core {

namespace {
uint32_t opaque(COLORREF c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

void fill_row(uint32_t* row, int x0, int x1, uint32_t value) { std::fill(row + x0, row + x1 + 1, value); }
}  // namespace

void fill_pixels(cairo_surface_t* surface, int x0, int y0, int x1, int y1, COLORREF color) {
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width - 1);
  y1 = std::min(y1, height - 1);
  if (x0 > x1 || y0 > y1) return;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  uint32_t value = opaque(color);
  for (int y = y0; y <= y1; ++y) fill_row(reinterpret_cast<uint32_t*>(data + y * stride), x0, x1, value);
  cairo_surface_mark_dirty_rectangle(surface, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

void fill_disc(cairo_surface_t* surface, int x, int y, int radius, COLORREF color) {
  if (radius < 0) return;
  double limit = double(radius) * radius + radius / 2.0;
  for (int dy = -radius; dy <= radius; ++dy) {
    int half = static_cast<int>(std::floor(std::sqrt(limit - double(dy) * dy)));
    fill_pixels(surface, x - half, y + dy, x + half, y + dy, color);
  }
}
}  // namespace core
