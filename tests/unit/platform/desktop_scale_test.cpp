// The desktop's scale, fitting a window into the work area, placing a new window, and the
// direct pixel fills on a canvas with a device scale (a scaled window's canvas).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/backend.h"
#include "core/canvas.h"
#include "core/device.h"
#include "core/pixels.h"
#include "headless.h"
#include "sdl/desktop.h"
#include "sdl/fullscreen.h"

namespace {

TEST(DesktopScale, ComesFromGdkScaleElseXftDpi) {
  struct Case {
    const char* gdkScale;
    const char* xftDpi;
    double scale;
  } cases[] = {
      {nullptr, nullptr, 1},  {nullptr, "96", 1},     {nullptr, "192", 2}, {nullptr, "144", 1.5},
      {nullptr, "120", 1.25}, {nullptr, "110", 1.25}, {nullptr, "72", 1},  {nullptr, "", 1},
      {nullptr, "dpi", 1},    {nullptr, "-192", 1},   {"2", "96", 2},      {"3", nullptr, 3},
      {"1.5", "192", 2},      {"0", "144", 1.5},      {"x", nullptr, 1},   {nullptr, "1e9", 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktop::scale_from_settings(c.gdkScale, c.xftDpi), c.scale)
        << "GDK_SCALE=" << (c.gdkScale ? c.gdkScale : "(unset)")
        << " Xft.dpi=" << (c.xftDpi ? c.xftDpi : "(unset)");
}

TEST(DesktopScale, FitsTheWindowAndItsFrameIntoTheWorkArea) {
  const desktop::Frame frame{1, 20, 1, 1};
  struct Case {
    int width, height;
    double wanted;
    SDL_Rect area;
    int deviceWidth, deviceHeight;  // what the scale found gives
  } cases[] = {
      {600, 800, 1, {0, 0, 1366, 768}, 560, 747},      // the battle on a small laptop screen
      {900, 600, 1, {0, 0, 1366, 768}, 900, 600},      // the start window fits as it is
      {600, 800, 2, {0, 0, 2560, 1600}, 1184, 1579},   // 200 % does not fit: as large as fits
      {900, 600, 2, {0, 0, 3840, 2160}, 1800, 1200},   // 200 % fits
      {900, 600, 1.5, {0, 0, 1300, 1000}, 1298, 865},  // too wide at 150 %
      {900, 600, 1, {0, 0, 0, 0}, 900, 600},           // no area known: as wanted
  };
  for (const Case& c : cases) {
    double scale = desktop::fitting_scale(c.width, c.height, c.wanted, c.area, frame);
    int w = core::device_pixels(c.width, scale), h = core::device_pixels(c.height, scale);
    EXPECT_EQ(w, c.deviceWidth) << c.width << "x" << c.height << " at " << c.wanted;
    EXPECT_EQ(h, c.deviceHeight) << c.width << "x" << c.height << " at " << c.wanted;
    if (c.area.w > 0) {
      EXPECT_LE(w + frame.left + frame.right, c.area.w);
      EXPECT_LE(h + frame.top + frame.bottom, c.area.h);
    }
  }
}

TEST(DesktopScale, NewWindowIsCentredAndMovedOnlyIntoTheWorkArea) {
  const desktop::Frame frame{1, 20, 1, 1};
  const SDL_Rect area{0, 30, 1280, 994};  // a panel across the top
  struct Case {
    SDL_Point centre;
    int width, height;
    SDL_Point at;
  } cases[] = {
      {{510, 420}, 600, 800, {210, 50}},    // would reach above the area: moved down only
      {{640, 540}, 600, 800, {340, 140}},   // fits where it is centred
      {{1200, 600}, 600, 800, {679, 200}},  // past the right edge: moved left only
      {{640, 600}, 1800, 1200, {1, 50}},    // larger than the area: its title bar stays on screen
  };
  for (const Case& c : cases) {
    SDL_Point at = desktop::centred_position(c.width, c.height, c.centre, area, frame);
    EXPECT_EQ(at.x, c.at.x) << "centre " << c.centre.x << "," << c.centre.y;
    EXPECT_EQ(at.y, c.at.y) << "centre " << c.centre.x << "," << c.centre.y;
  }
}

// A surface with a device scale, as a scaled window's canvas is.
struct ScaledSurface {
  cairo_surface_t* surface;
  explicit ScaledSurface(double scale) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_surface_set_device_scale(surface, scale, scale);
  }
  ~ScaledSurface() { cairo_surface_destroy(surface); }
  uint32_t at(int x, int y) const {
    cairo_surface_flush(surface);
    uint32_t p;
    std::memcpy(&p,
                cairo_image_surface_get_data(surface) + size_t(y) * cairo_image_surface_get_stride(surface) +
                    4 * size_t(x),
                4);
    return p & 0xFFFFFF;
  }
};

// Full screen: the scene as large as the screen allows, the other side centred with black
// around it; the side that binds is the screen's exactly.
TEST(FullScreen, PictureTakesTheLargestScaleThatFitsCentred) {
  struct Case {
    int width, height, roomWidth, roomHeight;
    int deviceWidth, deviceHeight, x, y;
  } cases[] = {
      {900, 600, 1280, 1024, 1280, 853, 0, 85},   {600, 800, 1280, 1024, 768, 1024, 256, 0},
      {900, 600, 1920, 1080, 1620, 1080, 150, 0}, {600, 800, 1920, 1080, 810, 1080, 555, 0},
      {900, 600, 900, 600, 900, 600, 0, 0},       {900, 600, 3840, 2160, 3240, 2160, 300, 0},
      {600, 800, 800, 600, 450, 600, 175, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " on " +
                 std::to_string(c.roomWidth) + "x" + std::to_string(c.roomHeight));
    sdlfull::Placement p = sdlfull::fit(c.width, c.height, c.roomWidth, c.roomHeight);
    EXPECT_EQ(core::device_pixels(c.width, p.scale), c.deviceWidth);
    EXPECT_EQ(core::device_pixels(c.height, p.scale), c.deviceHeight);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

// Full screen on or off while a scene runs: the canvas is made again at the new scale, keeping
// its picture until the next frame, and what is drawn afterwards is drawn at device resolution.
TEST(FullScreen, CanvasRescalesKeepingItsPicture) {
  openHeadless(100, 50);
  setfillcolor(RGB(255, 0, 0));
  solidrectangle(10, 10, 19, 19);
  core::rescale_canvas(2.5);
  cairo_surface_t* surface = core::canvas().dc->surface;
  EXPECT_EQ(cairo_image_surface_get_width(surface), 250);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 125);
  EXPECT_EQ(core::window_scale(), 2.5);
  EXPECT_EQ(getwidth(), 100) << "the game's size stays";
  EXPECT_EQ(getpixel(15, 15), RGB(255, 0, 0)) << "the picture is carried over";
  setfillcolor(RGB(0, 0, 255));
  solidrectangle(40, 20, 41, 21);  // 2 x 2 game pixels: 5 x 5 device pixels
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  int blue = 0;
  for (size_t y = 0; y < 125; ++y)
    for (size_t x = 0; x < 250; ++x)
      blue += *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x) == 0xFF0000FFu;
  EXPECT_EQ(blue, 25);
  core::rescale_canvas(1);
  EXPECT_EQ(cairo_image_surface_get_width(core::canvas().dc->surface), 100);
  EXPECT_EQ(getpixel(40, 20), RGB(0, 0, 255));
}

TEST(ScaledPixels, SpansCoverTheirDevicePixelsWithoutGapOrOverlap) {
  for (double scale : {2.0, 1.5, 1.25, 3.0}) {
    ScaledSurface s(scale);
    // Game pixels 0..19 in two alternating colours, one column each.
    for (int x = 0; x < 20; ++x)
      core::fill_pixels(s.surface, x, 0, x, 3, x % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    int end = core::device_pixels(20, scale);
    int runs = 0, run = 0;
    uint32_t last = 0;
    for (int x = 0; x < end; ++x) {
      uint32_t p = s.at(x, 0);
      ASSERT_NE(p, 0u) << "gap at device column " << x << ", scale " << scale;
      if (p != last) {
        ++runs;
        // Every column is the scale's width, rounded down or up.
        if (x > 0) {
          EXPECT_TRUE(run == std::floor(scale) || run == std::ceil(scale))
              << "scale " << scale << " column " << runs;
        }
        run = 0;
      }
      ++run;
      last = p;
    }
    EXPECT_EQ(runs, 20) << "scale " << scale;
    EXPECT_EQ(s.at(end, 0), 0u) << "past the last column, scale " << scale;
    EXPECT_NE(s.at(0, core::device_pixels(4, scale) - 1), 0u);
    EXPECT_EQ(s.at(0, core::device_pixels(4, scale)), 0u);
  }
}

TEST(ScaledPixels, DiscIsRoundAtDeviceResolutionAndSymmetric) {
  for (double scale : {2.0, 1.5}) {
    for (int radius : {1, 4, 10}) {
      ScaledSurface s(scale);
      core::fill_disc(s.surface, 20, 20, radius, RGB(255, 255, 255));
      // Symmetric about the centre pixel's centre, at device resolution.
      double centre = 20.5 * scale;
      int filled = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          if (!s.at(x, y)) continue;
          ++filled;
          int mirrorX = static_cast<int>(std::floor(2 * centre - x - 1 + 1e-9));
          int mirrorY = static_cast<int>(std::floor(2 * centre - y - 1 + 1e-9));
          if (centre == std::floor(centre)) {
            EXPECT_TRUE(s.at(mirrorX, mirrorY)) << x << "," << y;
          }
        }
      // As much area as the scale-1 disc, enlarged: within 15 %.
      double edge = (std::sqrt(double(radius) * radius + radius / 2.0) + 0.5) * scale;
      EXPECT_NEAR(filled, 3.14159265 * edge * edge, 0.15 * 3.14159265 * edge * edge) << "radius " << radius;
    }
  }
}
}  // namespace
