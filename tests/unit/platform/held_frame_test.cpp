// A frame whose drawing calls are held until the present and drawn only where they differ from
// the last frame's must leave every pixel as drawing each call at once does: frame after frame,
// with calls that change, stay or move, with reads and direct drawing in the middle of a frame,
// and with rows that no full-width line covers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/device.h"
#include "core/held_frame.h"
#include "core/shape_spans.h"
#include "graphics.h"
#include "platform.h"
#include "stand_in_backend.h"
#include "start.h"

namespace {

// Every device pixel of the canvas, reduced to 64 bits.
uint64_t canvasHash() {
  cairo_surface_t* s = core::canvas().dc->surface;
  cairo_surface_flush(s);
  uint64_t hash = 14695981039346656037ULL;
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
    const unsigned char* row = data + size_t(y) * cairo_image_surface_get_stride(s);
    for (int x = 0; x < 4 * cairo_image_surface_get_width(s); x += 4) {
      uint32_t pixel;
      std::memcpy(&pixel, row + x, 4);
      hash = (hash ^ pixel) * 1099511628211ULL;
    }
  }
  return hash;
}

// Runs `frames` frames of `drawFrame` with calls held and drawn at once, and expects the same
// canvas after every present.
void expectSameHeldOrNot(
    int width, int height, int frames, const std::function<void(int)>& drawFrame,
    const std::function<void()>& setUp = [] {}) {
  std::vector<uint64_t> shown[2];
  for (bool hold : {false, true}) {
    core::hold_calls(hold);
    standin::open(width, height, 1);
    setUp();
    BeginBatchDraw();
    for (int frame = 0; frame < frames; ++frame) {
      drawFrame(frame);
      FlushBatchDraw();
      shown[hold].push_back(canvasHash());
    }
    EndBatchDraw();
  }
  core::hold_calls(true);
  for (int frame = 0; frame < frames; ++frame)
    ASSERT_EQ(shown[0][size_t(frame)], shown[1][size_t(frame)]) << "frame " << frame;
}

// The start screen: a whole turn of the rays, the pointer sweeping over the words (their
// glosses) and onto the button (it grows) and off again.
TEST(HeldFrame, StartScreenFramesAreTheSameHeldOrNot) {
  Start::Screen screen;
  expectSameHeldOrNot(
      900, 600, 700,
      [&screen](int frame) {
        if (frame % 7 == 0) platform::push_mouse(WM_MOUSEMOVE, (frame * 13) % 900, 60 + (frame * 5) % 480);
        if (frame == 300) platform::push_mouse(WM_MOUSEMOVE, 450, 410);  // onto the button
        if (frame == 340) platform::push_mouse(WM_MOUSEMOVE, 100, 500);
        Start::runFrame(screen);
      },
      [&screen] {
        crt_srand(5);
        Start::UI = false;
        Start::UIa = 0;
        screen = Start::openScreen();
      });
}

// Frames of every kind of held call over a sky, most calls the same as in the frame before and
// some moved, recoloured or gone; now and then a call drawn at once, a read, a clear, rows left
// without a sky, or the kept shapes starting afresh in the middle of a frame.
TEST(HeldFrame, RandomFramesAreTheSameHeldOrNot) {
  constexpr int kW = 300, kH = 200;
  struct Item {
    int kind, x, y, size;
    COLORREF colour;
  };
  std::mt19937 rng;
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Item> items;
  std::vector<int> extra(160);  // what each frame does besides the items
  auto setUp = [&] {            // the same for both runs
    rng.seed(11);
    items.clear();
    for (int i = 0; i < 24; ++i)
      items.push_back({pick(0, 5), pick(-20, kW), pick(-20, kH), pick(2, 40), COLORREF(pick(0, 0xFFFFFF))});
    for (int& e : extra) e = pick(0, 19);
  };

  auto drawItem = [](const Item& it) {
    setfillcolor(it.colour);
    setlinecolor(it.colour ^ 0x808080);
    settextcolor(it.colour);
    setbkcolor(it.colour ^ 0x00FF00);
    switch (it.kind) {
      case 0: solidrectangle(it.x, it.y, it.x + it.size, it.y + it.size / 2); break;
      case 1:
      case 2:
        setbkmode(it.kind == 1 ? TRANSPARENT : OPAQUE);
        settextstyle(10 + it.size / 2, 0, "Comic Sans MS");
        outtextxy(it.x, it.y, it.size % 2 ? "held" : "\xb5\xa5\xb4\xca");  // GBK for 单词
        break;
      case 3: fillellipse(it.x, it.y, it.x + it.size, it.y + it.size * 2 / 3); break;
      case 4: {
        POINT p[3] = {{it.x, it.y}, {it.x + it.size, it.y + 5}, {it.x + 3, it.y + it.size}};
        fillpolygon(p, 3);
        break;
      }
      default: fillroundrect(it.x, it.y, it.x + it.size + 10, it.y + it.size, 12, 12); break;
    }
  };

  expectSameHeldOrNot(
      kW, kH, int(extra.size()),
      [&](int frame) {
        int e = extra[size_t(frame)];
        if (e == 0) putpixel(frame % kW, 10, 0x0000FF);  // drawn at once, before anything held
        setlinestyle(PS_SOLID, e == 1 ? 1 : 3);
        int skyRows = e == 2 ? kH / 2 : kH;  // the lower half left without a sky this frame
        for (int y = 0; y < skyRows; ++y) {
          setlinecolor(RGB(y, 100, 255 - y));
          line(0, y, kW, y);
        }
        if (e == 3) cleardevice();
        for (size_t i = 0; i < items.size(); ++i) {
          if (e == 4 && i == 12) (void)getpixel(5, 5);        // a read half-way
          if (e == 5 && i == 12) circle(kW / 2, kH / 2, 30);  // drawn at once half-way
          if (e == 6 && i == 12) core::keep_shapes(true);     // kept shapes start afresh
          drawItem(items[i]);
        }
        // Some items move, change colour or kind for the next frame; most stay.
        for (Item& it : items) {
          int change = pick(0, 9);
          if (change == 0) it.x += 1;
          if (change == 1) it.y -= 1;
          if (change == 2) it.colour ^= 0x102030;
          if (change == 3 && frame % 10 == 0) it.kind = (it.kind + 1) % 6;
        }
      },
      setUp);
}

// Whatever changed the canvas outside the held calls is drawn over again: a direct draw at the
// start of a frame (frame 3), and rows that no full-width line covers, where the same text
// blends again over what the last frame left (frames 5 on).
TEST(HeldFrame, WhatTheCallsDoNotCoverIsDrawnAgain) {
  expectSameHeldOrNot(200, 100, 8, [](int frame) {
    if (frame == 3) {
      setfillcolor(0x00FF00);
      fillcircle(100, 50, 40);  // an outline drawn at once, across the whole sky
    }
    setlinestyle(PS_SOLID, 3);
    for (int y = 0; y < (frame < 5 ? 100 : 40); ++y) {
      setlinecolor(RGB(0, 0, 100 + y));
      line(0, y, 200, y);
    }
    setfillcolor(0x00FFFF);
    setlinecolor(0x0000FF);
    fillellipse(20, 20, 60, 60);
    setbkmode(TRANSPARENT);
    settextcolor(0xFFFFFF);
    settextstyle(30, 0, "Comic Sans MS");
    outtextxy(80, 55, "blend");
  });
}
}  // namespace
