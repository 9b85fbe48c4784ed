// On a window drawn at a scale, the mouse names the game pixel drawn under it: across the START
// button's edges, a device pixel maps inside the button exactly when the button is drawn there.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <string>

#include "core/canvas.h"
#include "core/device.h"
#include "graphics.h"
#include "sdl/mouse_scale.h"
#include "stand_in_backend.h"

namespace {
// START's box on the start screen (inclusive), as its hit test reads it.
constexpr int kLeft = 350, kTop = 380, kRight = 550, kBottom = 440;
constexpr COLORREF kButton = RGB(0x10, 0x80, 0xF0);
constexpr uint32_t kButtonPixel = 0x1080F0;  // the same, as the canvas holds it

uint32_t devicePixel(int x, int y) {
  cairo_surface_t* s = core::canvas().dc->surface;
  cairo_surface_flush(s);
  const unsigned char* row = cairo_image_surface_get_data(s) + size_t(y) * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}
bool inside(int game, int low, int high) { return low <= game && game <= high; }
}  // namespace

TEST(ScaledMouse, EveryDevicePixelOfStartsEdgesMapsToTheGamePixelDrawnThere) {
  // The quarter steps the desktop asks for, and scales fitted to a small screen.
  for (double scale : {0.724, 0.966, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25}) {
    standin::open(900, 600, scale);
    setfillcolor(kButton);
    solidrectangle(kLeft, kTop, kRight, kBottom);
    int width = core::device_pixels(900, scale), height = core::device_pixels(600, scale);
    int midX = core::device_pixels((kLeft + kRight) / 2, scale),
        midY = core::device_pixels((kTop + kBottom) / 2, scale);
    // Every device column from three game pixels before each edge to three after, on a row
    // through the button; and every device row likewise on a column through it.
    for (int edge : {kLeft, kRight + 1}) {
      for (int x = core::device_pixels(edge - 3, scale);
           x < core::device_pixels(edge + 3, scale) && x < width; ++x) {
        bool drawn = devicePixel(x, midY) == kButtonPixel;
        int game = sdlmouse::game_pixel(x, scale);
        EXPECT_EQ(drawn, inside(game, kLeft, kRight))
            << "scale " << scale << ": device column " << x << " maps to game column " << game;
      }
    }
    for (int edge : {kTop, kBottom + 1}) {
      for (int y = core::device_pixels(edge - 3, scale);
           y < core::device_pixels(edge + 3, scale) && y < height; ++y) {
        bool drawn = devicePixel(midX, y) == kButtonPixel;
        int game = sdlmouse::game_pixel(y, scale);
        EXPECT_EQ(drawn, inside(game, kTop, kBottom))
            << "scale " << scale << ": device row " << y << " maps to game row " << game;
      }
    }
    // Every device pixel of the window maps into the game's picture, in order, with no game
    // pixel that is drawn left out.
    int last = -1;
    for (int x = 0; x < width; ++x) {
      int game = sdlmouse::game_pixel(x, scale);
      ASSERT_TRUE(game == last || game > last) << "scale " << scale << " at device column " << x;
      ASSERT_TRUE(game >= 0 && game < 900) << "scale " << scale << " at device column " << x;
      if (game > last + 1) {
        EXPECT_EQ(core::device_pixels(last + 1, scale), core::device_pixels(game, scale));
      }
      last = game;
    }
  }
}
