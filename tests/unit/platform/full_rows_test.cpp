// Full-width lines are held back and written later, each row once: whatever comes between them
// (other drawing, reading a pixel, a new window), the pixels must be those of drawing every line
// at once, which a solid rectangle of the line's rows gives.
#include <functional>
#include <vector>

#include "headless.h"

namespace {
constexpr int kW = 40, kH = 30;

std::vector<COLORREF> allPixels() {
  std::vector<COLORREF> out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) out.push_back(platform::pixel(x, y));
  return out;
}

// A full-width line drawn as a line, or as the rectangle of pixels it covers.
void fullLine(bool asLine, int y, int thickness, COLORREF colour) {
  setlinestyle(PS_SOLID, thickness);
  if (asLine) {
    setlinecolor(colour);
    line(-5, y, kW + 5, y);
  } else {
    setfillcolor(colour);
    solidrectangle(0, y - thickness / 2, kW - 1, y + thickness / 2);
  }
}

// A sky of overlapping lines, with the given step between each pair of lines.
void sky(bool asLine, const std::function<void(int)>& between) {
  for (int y = -1; y <= kH; ++y) {
    fullLine(asLine, y, 3, RGB(y * 7, 100 + y, 200 - y * 3));
    between(y);
  }
}
}  // namespace

TEST(FullRows, HeldLinesGiveTheSamePixelsWhateverComesBetween) {
  struct Case {
    const char* what;
    std::function<void(int)> between;
  } cases[] = {
      {"nothing", [](int) {}},
      {"a short line and a rectangle",
       [](int y) {
         if (y % 5 == 0) {
           setlinestyle(PS_SOLID, 1);
           setlinecolor(RGB(255, 0, 0));
           line(3, y, 20, y);
           setfillcolor(RGB(0, 255, 0));
           solidrectangle(10, y - 2, 12, y + 4);
         }
       }},
      {"text and a circle",
       [](int y) {
         if (y % 7 == 0) {
           setbkmode(TRANSPARENT);
           settextcolor(WHITE);
           outtextxy(2, y - 3, "Hi");
           setlinecolor(RGB(0, 0, 255));
           circle(30, y, 4);
         }
       }},
      {"a 1-pixel line over a 3-pixel one",
       [](int y) {
         if (y % 4 == 1) fullLine(y % 8 == 1, y, 1, RGB(9, 9, 9));
       }},
      {"a read of a pixel on a held row",
       [](int y) {
         if (y % 6 == 2) {
           COLORREF seen = getpixel(5, y);
           putpixel(6, y, seen ^ 0xFFFFFF);
         }
       }},
  };
  for (const Case& c : cases) {
    openHeadless(kW, kH);
    BeginBatchDraw();
    sky(true, c.between);
    FlushBatchDraw();
    std::vector<COLORREF> held = allPixels();
    openHeadless(kW, kH);
    sky(false, c.between);
    EndBatchDraw();
    EXPECT_EQ(held, allPixels()) << c.what;
  }
}

TEST(FullRows, ANewWindowStartsBlackAfterHeldLines) {
  openHeadless(kW, kH);
  BeginBatchDraw();
  fullLine(true, 10, 3, RGB(1, 2, 3));
  initgraph(kW, kH);  // the same size: the held rows must not reach the new canvas
  EXPECT_EQ(countColour(BLACK, 0, 0, kW, kH), kW * kH);
  EndBatchDraw();
}

TEST(FullRows, EachClearLeavesNoTrailOfTheLastFrame) {
  // A clear skips what it knows to be black already: what the frame before drew must go all the
  // same, whether spans, a cairo outline or text drew it.
  IMAGE sprite;
  ASSERT_EQ(
      loadimage(&sprite, writePng("trail_sprite.png", 6, 6, [](int, int) { return 0xFFFFFFFFu; }).c_str()),
      0);
  openHeadless(kW * 4, kH * 2);
  BeginBatchDraw();
  for (int frame = 0; frame < 12; ++frame) {
    cleardevice();
    EXPECT_EQ(countColour(BLACK, 0, 0, kW * 4, kH * 2), kW * 4 * kH * 2) << "frame " << frame;
    setfillcolor(RGB(200, 10, 10));
    solidrectangle(frame * 9, frame * 3, frame * 9 + 20, frame * 3 + 6);
    setlinecolor(RGB(10, 200, 10));
    setlinestyle(PS_SOLID, 3);
    circle(150 - frame * 5, 30, 8);
    // A thin outline with a sharp mitred point, which reaches past its corners.
    setlinestyle(PS_SOLID, 1);
    POINT sharp[3] = {{20 + frame * 9, 20}, {24 + frame * 9, 50}, {28 + frame * 9, 20}};
    fillpolygon(sharp, 3);
    settextcolor(WHITE);
    outtextxy(frame * 4, 40, "trail");
    // A sprite blended through a world transform that moves and stretches it.
    HDC target = GetImageHDC(nullptr);
    SetGraphicsMode(target, GM_ADVANCED);
    XFORM move{2, 0, 0, 1.5f, float(100 + frame * 3), float(frame * 2)};
    SetWorldTransform(target, &move);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(target, 0, 0, 6, 6, GetImageHDC(&sprite), 0, 0, 6, 6, blend);
    XFORM identity{1, 0, 0, 1, 0, 0};
    SetWorldTransform(target, &identity);
    SetGraphicsMode(target, GM_COMPATIBLE);
    FlushBatchDraw();
  }
  EndBatchDraw();
}
