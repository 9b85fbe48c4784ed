#include "pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace core {

namespace {
uint32_t opaque(COLORREF c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

void fill_row(uint32_t* row, int x0, int x1, uint32_t value) { std::fill(row + x0, row + x1 + 1, value); }
}  // namespace

uint32_t opaque_pixel(COLORREF color) { return opaque(color); }

void fill_pixels(cairo_surface_t* surface, int x0, int y0, int x1, int y1, COLORREF color) {
  fill_pixel_value(surface, x0, y0, x1, y1, opaque(color));
}

void fill_pixel_value(cairo_surface_t* surface, int x0, int y0, int x1, int y1, uint32_t value) {
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width - 1);
  y1 = std::min(y1, height - 1);
  if (x0 > x1 || y0 > y1) return;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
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
namespace {
// a * b / 255, rounded, for bytes.
inline uint32_t scale(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}
}  // namespace

void paint_through_mask(cairo_surface_t* surface, cairo_surface_t* mask, int x, int y, COLORREF color) {
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  int mw = cairo_image_surface_get_width(mask), mh = cairo_image_surface_get_height(mask);
  int x0 = std::max(0, -x), y0 = std::max(0, -y);
  int x1 = std::min(mw, width - x), y1 = std::min(mh, height - y);
  if (x0 >= x1 || y0 >= y1) return;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* coverage = cairo_image_surface_get_data(mask);
  int maskStride = cairo_image_surface_get_stride(mask);
  uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  uint32_t solid = opaque(color);
  for (int my = y0; my < y1; ++my) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + (y + my) * stride) + x;
    const unsigned char* cover = coverage + my * maskStride;
    for (int mx = x0; mx < x1; ++mx) {
      uint32_t a = cover[mx];
      if (a == 0) continue;
      if (a == 255) {
        row[mx] = solid;
        continue;
      }
      uint32_t d = row[mx], keep = 255 - a;
      row[mx] = ((a + scale(d >> 24, keep)) << 24) | ((scale(r, a) + scale((d >> 16) & 0xFF, keep)) << 16) |
                ((scale(g, a) + scale((d >> 8) & 0xFF, keep)) << 8) | (scale(b, a) + scale(d & 0xFF, keep));
    }
  }
  cairo_surface_mark_dirty_rectangle(surface, x + x0, y + y0, x1 - x0, y1 - y0);
}
}  // namespace core
