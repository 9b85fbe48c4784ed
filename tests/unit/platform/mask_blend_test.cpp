// A colour painted through a text mask: every channel must be the colour at the mask's coverage
// over the old pixel, each term rounded to the nearest byte, whatever the width of the run (the
// wide loop and the pixels left over at a row's end) and wherever the clipping falls.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/pixels.h"

namespace {
uint32_t expected_pixel(uint32_t colour, uint32_t old, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t s = (colour >> shift) & 0xFF, d = (old >> shift) & 0xFF;
    out |= ((s * a + 127) / 255 + (d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

uint32_t* pixel(cairo_surface_t* s, int x, int y) {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                     size_t(y) * cairo_image_surface_get_stride(s)) +
         x;
}
}  // namespace

TEST(MaskBlend, EveryPixelIsTheRoundedMixAtAnyWidthAndClip) {
  std::srand(11);
  const COLORREF colours[] = {0x00000000, 0x00FFFFFF, 0x006464FF, 0x0012C8A7};
  struct Place {
    int x, y;
  } places[] = {{3, 2}, {0, 0}, {-5, -2}, {20, 6}, {-1, 5}};
  for (int maskWidth = 1; maskWidth <= 13; ++maskWidth)
    for (COLORREF colour : colours)
      for (Place at : places) {
        cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 29, 9);
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, maskWidth, 5);
        for (int y = 0; y < 9; ++y)
          for (int x = 0; x < 29; ++x)
            *pixel(canvas, x, y) = (uint32_t(std::rand()) << 16) ^ uint32_t(std::rand());
        for (int y = 0; y < 5; ++y)
          for (int x = 0; x < maskWidth; ++x) {
            int pick = std::rand() % 4;  // untouched, solid and partial coverage, all common in text
            cairo_image_surface_get_data(mask)[y * cairo_image_surface_get_stride(mask) + x] =
                static_cast<unsigned char>(pick == 0   ? 0
                                           : pick == 1 ? 255
                                                       : std::rand() % 256);
          }
        cairo_surface_mark_dirty(mask);
        cairo_surface_t* before = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 29, 9);
        for (int y = 0; y < 9; ++y) std::memcpy(pixel(before, 0, y), pixel(canvas, 0, y), size_t(29) * 4);

        core::paint_through_mask(canvas, mask, at.x, at.y, colour);

        uint32_t solid = core::opaque_pixel(colour);
        for (int y = 0; y < 9; ++y)
          for (int x = 0; x < 29; ++x) {
            int mx = x - at.x, my = y - at.y;
            bool inside = mx >= 0 && my >= 0 && mx < maskWidth && my < 5;
            uint32_t old = *pixel(before, x, y);
            uint32_t a =
                inside ? cairo_image_surface_get_data(mask)[my * cairo_image_surface_get_stride(mask) + mx]
                       : 0;
            ASSERT_EQ(*pixel(canvas, x, y), inside ? expected_pixel(solid, old, a) : old)
                << "mask width " << maskWidth << " at " << at.x << "," << at.y << ", pixel " << x << "," << y;
          }
        cairo_surface_destroy(before);
        cairo_surface_destroy(mask);
        cairo_surface_destroy(canvas);
      }
}
