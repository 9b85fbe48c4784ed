// Filled and outlined shapes drawn from their kept spans must give exactly the pixels cairo
// gives, the first time (made from cairo's mask) and every time after (written from the spans,
// in other colours, over another background), at every window scale, across the canvas's edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/damage.h"
#include "core/device.h"
#include "core/full_rows.h"
#include "core/shape_spans.h"
#include "graphics.h"
#include "platform.h"
#include "stand_in_backend.h"
#include "start.h"

namespace {
constexpr int kW = 120, kH = 90;

cairo_surface_t* surface() { return core::canvas().dc->surface; }

// Every device pixel of the canvas gets a colour of its own, so that a pixel written that
// should not have been shows.
void paintBackground(uint32_t seed) {
  cairo_surface_t* s = surface();
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
      uint32_t v = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed;
      reinterpret_cast<uint32_t*>(data + size_t(y) * stride)[x] = 0xFF000000u | (v & 0xFFFFFF);
    }
  cairo_surface_mark_dirty(s);
}

std::vector<uint32_t> devicePixels() {
  cairo_surface_t* s = surface();
  cairo_surface_flush(s);
  std::vector<uint32_t> out;
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    out.insert(out.end(), row, row + cairo_image_surface_get_width(s));
  }
  return out;
}

// Every device pixel of the canvas, reduced to 64 bits.
uint64_t canvasHash() {
  cairo_surface_t* s = surface();
  cairo_surface_flush(s);
  uint64_t hash = 14695981039346656037ULL;
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
    const unsigned char* row = data + size_t(y) * cairo_image_surface_get_stride(s);
    int bytes = 4 * cairo_image_surface_get_width(s), x = 0;
    for (uint64_t two; x + 8 <= bytes; x += 8) {  // two pixels a step
      std::memcpy(&two, row + x, 8);
      hash = (hash ^ two) * 1099511628211ULL;
    }
    for (; x < bytes; ++x) hash = (hash ^ row[x]) * 1099511628211ULL;
  }
  return hash;
}

// What a draw leaves: the canvas's pixels and the segments it reported touched.
struct Result {
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> touched;
};

// In batch mode, so that no present clears the touched segments between the draw and the look.
Result drawOver(uint32_t background, COLORREF fill, COLORREF line, const std::function<void()>& draw) {
  BeginBatchDraw();
  paintBackground(background);
  core::damage_presented();
  setfillcolor(fill);
  setlinecolor(line);
  draw();
  core::settle_full_rows();  // the frame's held calls, drawn
  Result r{devicePixels(), {}};
  const uint8_t* touched = core::touched_segments(kW, kH);
  if (touched)
    r.touched.assign(touched,
                     touched + size_t(kH) * ((kW + core::kDamageSegment - 1) / core::kDamageSegment));
  EndBatchDraw();
  return r;
}

// A shape of the kinds kept, with random parameters, partly off the canvas as often as not.
std::function<void()> randomShape(std::mt19937& rng, std::string& what) {
  auto coord = [&](int size) { return std::uniform_int_distribution<int>(-30, size + 30)(rng); };
  int kind = std::uniform_int_distribution<int>(0, 2)(rng);
  int thickness = std::vector<int>{1, 2, 3, 3, 3, 5}[std::uniform_int_distribution<int>(0, 5)(rng)];
  what = "thickness " + std::to_string(thickness) + ", ";
  if (kind == 0) {
    int l = coord(kW), t = coord(kH), r = l + std::uniform_int_distribution<int>(-3, 70)(rng),
        b = t + std::uniform_int_distribution<int>(-3, 70)(rng);
    what += "fillellipse(" + std::to_string(l) + ", " + std::to_string(t) + ", " + std::to_string(r) + ", " +
            std::to_string(b) + ")";
    return [=] {
      setlinestyle(PS_SOLID, thickness);
      fillellipse(l, t, r, b);
    };
  }
  if (kind == 1) {
    int n = std::uniform_int_distribution<int>(2, 7)(rng);
    std::vector<POINT> points;
    int cx = coord(kW), cy = coord(kH), reach = std::uniform_int_distribution<int>(1, 60)(rng);
    what += "fillpolygon(";
    for (int i = 0; i < n; ++i) {
      POINT p{cx + std::uniform_int_distribution<int>(-reach, reach)(rng),
              cy + std::uniform_int_distribution<int>(-reach, reach)(rng)};
      points.push_back(p);
      what += "{" + std::to_string(p.x) + ", " + std::to_string(p.y) + "} ";
    }
    what += ")";
    return [=] {
      setlinestyle(PS_SOLID, thickness);
      fillpolygon(points.data(), int(points.size()));
    };
  }
  int l = coord(kW), t = coord(kH), r = l + std::uniform_int_distribution<int>(-5, 80)(rng),
      b = t + std::uniform_int_distribution<int>(-5, 50)(rng);
  int ew = std::uniform_int_distribution<int>(0, 40)(rng),
      eh = std::uniform_int_distribution<int>(0, 40)(rng);
  what += "fillroundrect(" + std::to_string(l) + ", " + std::to_string(t) + ", " + std::to_string(r) + ", " +
          std::to_string(b) + ", " + std::to_string(ew) + ", " + std::to_string(eh) + ")";
  return [=] {
    setlinestyle(PS_SOLID, thickness);
    fillroundrect(l, t, r, b, ew, eh);
  };
}

int firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return int(i);
  return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

void expectSame(const Result& cairo, const Result& kept, const std::string& what, double scale) {
  int at = firstDifference(cairo.pixels, kept.pixels);
  int deviceWidth = core::device_pixels(kW, scale);
  EXPECT_EQ(at, -1) << what << " at scale " << scale << ": device pixel (" << at % deviceWidth << ", "
                    << at / deviceWidth << ")";
  EXPECT_EQ(cairo.touched, kept.touched) << what << " at scale " << scale << ": touched segments";
}
}  // namespace

TEST(KeptShapes, SameAsCairoAtEveryScaleFirstAndAgain) {
  const COLORREF fillA = RGB(10, 200, 30), lineA = RGB(250, 20, 120);
  const COLORREF fillB = RGB(255, 255, 0), lineB = RGB(0, 0, 1);
  // Scale 1, the desktop's 1.5 and 2, and a full screen's (1280 device pixels for 900).
  for (double scale : {1.0, 1.5, 2.0, 1280.0 / 900.0}) {
    standin::open(kW, kH, scale);
    std::mt19937 rng(12345);
    for (int i = 0; i < 150; ++i) {
      std::string what;
      std::function<void()> draw = randomShape(rng, what);
      core::keep_shapes(false);
      Result cairoA = drawOver(1, fillA, lineA, draw), cairoB = drawOver(2, fillB, lineB, draw);
      core::keep_shapes(true);
      Result first = drawOver(1, fillA, lineA, draw), again = drawOver(2, fillB, lineB, draw);
      expectSame(cairoA, first, what + " (first)", scale);
      expectSame(cairoB, again, what + " (again)", scale);
      if (HasFailure()) return;
    }
  }
}

TEST(KeptShapes, ShapesOfTheStartScreenAndAClippedCanvas) {
  standin::open(kW, kH, 2);
  // The sun, a ray and the button as the start screen draws them, moved onto this canvas.
  POINT ray[3] = {{40, 20}, {50, 25}, {70, 60}};
  struct Case {
    const char* what;
    std::function<void()> draw;
  } cases[] = {
      {"sun",
       [] {
         setlinestyle(PS_SOLID, 3);
         fillellipse(30, 10, 90, 70);
       }},
      {"ray",
       [&] {
         setlinestyle(PS_SOLID, 3);
         fillpolygon(ray, 3);
       }},
      {"button",
       [] {
         setlinestyle(PS_SOLID, 3);
         fillroundrect(5, 40, 115, 85, 20, 20);
       }},
      // A clip left on the canvas's context: drawn through cairo, clipped as cairo clips.
      {"clipped sun",
       [] {
         cairo_t* cr = core::canvas_cr();
         cairo_rectangle(cr, 40.25, 20, 30, 100);
         cairo_clip(cr);
         setlinestyle(PS_SOLID, 3);
         fillellipse(30, 10, 90, 70);
         cairo_reset_clip(cr);
       }},
  };
  for (const Case& c : cases) {
    core::keep_shapes(false);
    Result cairo = drawOver(3, RGB(1, 2, 3), RGB(200, 100, 50), c.draw);
    core::keep_shapes(true);
    drawOver(4, RGB(9, 9, 9), RGB(8, 8, 8), c.draw);  // made and kept
    expectSame(cairo, drawOver(3, RGB(1, 2, 3), RGB(200, 100, 50), c.draw), c.what, 2);
  }
}

// The start screen's frames, every device pixel, with shapes kept and without: the sun and the
// button come from their spans from the second frame on, the turning rays once they come round
// again (the whole turn at scale 1), and the button grows under the pointer and shrinks again.
TEST(KeptShapes, StartScreenFramesAreTheSameKeptOrNot) {
  struct Case {
    double scale;
    int frames;
  } cases[] = {{1, 700}, {2, 120}, {1280.0 / 900.0, 120}};
  for (const Case& c : cases) {
    std::vector<uint64_t> frames[2];
    for (bool keep : {false, true}) {
      core::keep_shapes(keep);
      standin::open(900, 600, c.scale);
      BeginBatchDraw();
      crt_srand(5);
      Start::UI = false;
      Start::UIa = 0;
      Start::Screen screen = Start::openScreen();
      for (int frame = 0; frame < c.frames; ++frame) {
        if (frame == 40) platform::push_mouse(WM_MOUSEMOVE, 450, 410);  // onto the button
        if (frame == 80) platform::push_mouse(WM_MOUSEMOVE, 100, 500);
        Start::runFrame(screen);
        FlushBatchDraw();
        frames[keep].push_back(canvasHash());
      }
      EndBatchDraw();
    }
    for (int frame = 0; frame < c.frames; ++frame)
      ASSERT_EQ(frames[0][size_t(frame)], frames[1][size_t(frame)])
          << "frame " << frame << " at scale " << c.scale;
  }
}
