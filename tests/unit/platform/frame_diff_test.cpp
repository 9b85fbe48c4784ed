// The comparison of a frame with the last one shown: what it reports must cover every changed
// pixel and nothing but changed tiles, and the kept frame must become the new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "core/frame_diff.h"

using core::ChangedRect;
using core::diff_frame;
using core::FrameShadow;
using core::kDiffJoinGap;
using core::kDiffTileHeight;
using core::kDiffTileWidth;

namespace core {
bool operator==(const ChangedRect& a, const ChangedRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
void PrintTo(const ChangedRect& r, std::ostream* out) {
  *out << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}";
}
}  // namespace core

namespace {
// A frame with a row stride wider than its pixels, as window surfaces often have.
struct Frame {
  int width, height, stride;
  std::vector<unsigned char> bytes;
  Frame(int w, int h) : width(w), height(h), stride(4 * w + 12), bytes(size_t(stride) * h, 0) {}
  uint32_t& at(int x, int y) {
    return *reinterpret_cast<uint32_t*>(&bytes[size_t(y) * stride + 4 * size_t(x)]);
  }
};

std::vector<ChangedRect> diff(FrameShadow& shadow, Frame& f) {
  return diff_frame(shadow, f.bytes.data(), f.width, f.height, f.stride);
}

// Whether any pixel of the tile at tx, ty differs between two frames.
bool tile_changed(Frame& before, Frame& now, int tx, int ty) {
  for (int y = ty; y < std::min(ty + kDiffTileHeight, now.height); ++y)
    for (int x = tx; x < std::min(tx + kDiffTileWidth, now.width); ++x)
      if (before.at(x, y) != now.at(x, y)) return true;
  return false;
}

// In the band at ty of a rectangle sent, unchanged tiles come only in gaps of at most
// kDiffJoinGap between changed ones, and its first and last columns hold a change.
void expect_band_of_changes(Frame& before, Frame& now, const ChangedRect& r, int ty, int round) {
  int firstChanged = -1, lastChanged = -1;
  for (int tx = r.x; tx < r.x + r.w; tx += kDiffTileWidth) {
    if (!tile_changed(before, now, tx, ty)) continue;
    if (firstChanged < 0) firstChanged = tx;
    if (lastChanged >= 0) {
      EXPECT_LE((tx - lastChanged) / kDiffTileWidth - 1, kDiffJoinGap) << "round " << round;
    }
    lastChanged = tx;
  }
  EXPECT_EQ(firstChanged, r.x) << "round " << round << ": a band starts unchanged at " << ty;
  EXPECT_EQ(lastChanged, (r.x + r.w - 1) / kDiffTileWidth * kDiffTileWidth)
      << "round " << round << ": a band ends unchanged at " << ty;
}

bool shadow_matches(const FrameShadow& shadow, Frame& f) {
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (shadow.pixels[size_t(y) * f.width + x] != f.at(x, y)) return false;
  return true;
}
}  // namespace

TEST(FrameDiff, FirstFrameAndNewSizeAreSentWhole) {
  FrameShadow shadow;
  Frame f(200, 50);
  f.at(3, 4) = 0xFF112233;
  EXPECT_EQ(diff(shadow, f), (std::vector<ChangedRect>{{0, 0, 200, 50}}));
  EXPECT_TRUE(shadow_matches(shadow, f));

  Frame bigger(210, 50);
  EXPECT_EQ(diff(shadow, bigger), (std::vector<ChangedRect>{{0, 0, 210, 50}}));
  EXPECT_TRUE(shadow_matches(shadow, bigger));
}

TEST(FrameDiff, ReportsTheChangedTilesJoined) {
  // 203 x 50: the last column of tiles is cut short, and so is the last band.
  constexpr int TW = kDiffTileWidth, TH = kDiffTileHeight, W = 203, H = 50, GAP = kDiffJoinGap;
  static_assert(W % TW != 0 && H % TH != 0 && W > (GAP + 4) * TW && H > 3 * TH,
                "the cases assume these tiles");
  constexpr int lastX = W / TW * TW, lastY = H / TH * TH;
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;
    std::vector<ChangedRect> expected;
  } cases[] = {
      {"nothing changed", {}, {}},
      {"one pixel", {{TW + 2, 2 * TH + 1}}, {{TW, 2 * TH, TW, TH}}},
      {"neighbouring tiles in a band join", {{1, 3 % TH}, {TW + 1, TH - 1}}, {{0, 0, 2 * TW, TH}}},
      {"tiles a gap apart in a band join", {{1, 0}, {(GAP + 1) * TW + 2, 0}}, {{0, 0, (GAP + 2) * TW, TH}}},
      {"tiles further apart stay apart",
       {{1, 0}, {(GAP + 2) * TW + 2, 0}},
       {{0, 0, TW, TH}, {(GAP + 2) * TW, 0, TW, TH}}},
      {"the same columns in following bands join",
       {{TW + 1, 0}, {TW + 2, TH}, {TW + 3, 2 * TH}},
       {{TW, 0, TW, 3 * TH}}},
      {"other columns in the next band do not", {{TW + 1, 0}, {1, TH}}, {{TW, 0, TW, TH}, {0, TH, TW, TH}}},
      {"the clipped corner tile", {{W - 1, H - 1}}, {{lastX, lastY, W - lastX, H - lastY}}},
  };
  for (const Case& c : cases) {
    FrameShadow shadow;
    Frame f(W, H);
    diff(shadow, f);
    for (auto [x, y] : c.changed) f.at(x, y) = 0xFFFFFFFF;
    EXPECT_EQ(diff(shadow, f), c.expected) << c.what;
    EXPECT_TRUE(shadow_matches(shadow, f)) << c.what;
    EXPECT_TRUE(diff(shadow, f).empty()) << c.what << ": the same frame again sends nothing";
  }
}

TEST(FrameDiff, OnlyTouchedSegmentsAreCompared) {
  // Two segments across; row 1 of the second is flagged. A change elsewhere is not looked at (the
  // drawing reports everything it touches), and stays unsent until its segment is flagged.
  constexpr int W = 2 * core::kDiffSegment, H = 2 * kDiffTileHeight;
  FrameShadow shadow;
  Frame f(W, H);
  diff(shadow, f);
  std::vector<uint8_t> touched(size_t(2) * H, 0);
  touched[1 * 2 + 1] = 1;
  f.at(core::kDiffSegment + 3, 1) = 0xFF00FF00;  // flagged
  f.at(3, 1) = 0xFF0000FF;                       // not flagged
  std::vector<ChangedRect> rects = diff_frame(shadow, f.bytes.data(), W, H, f.stride, touched.data());
  EXPECT_EQ(rects, (std::vector<ChangedRect>{{core::kDiffSegment, 0, kDiffTileWidth, kDiffTileHeight}}));
  touched.assign(touched.size(), 1);
  rects = diff_frame(shadow, f.bytes.data(), W, H, f.stride, touched.data());
  EXPECT_EQ(rects, (std::vector<ChangedRect>{{0, 0, kDiffTileWidth, kDiffTileHeight}}));
  EXPECT_TRUE(shadow_matches(shadow, f));
}

TEST(FrameDiff, RandomChangesAreAllCoveredByChangedTilesOnly) {
  std::srand(7);
  FrameShadow shadow;
  Frame f(333, 121);
  diff(shadow, f);
  for (int round = 0; round < 20; ++round) {
    Frame before = f;
    int changes = std::rand() % 40;
    for (int i = 0; i < changes; ++i)
      f.at(std::rand() % f.width, std::rand() % f.height) = uint32_t(std::rand());
    std::vector<ChangedRect> rects = diff(shadow, f);
    ASSERT_TRUE(shadow_matches(shadow, f));
    std::vector<int> cover(size_t(f.width) * f.height, 0);
    for (const ChangedRect& r : rects) {
      ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= f.width &&
                  r.y + r.h <= f.height);
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ++cover[size_t(y) * f.width + x];
      for (int ty = r.y; ty < r.y + r.h; ty += kDiffTileHeight)
        expect_band_of_changes(before, f, r, ty, round);
    }
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        int covered = cover[size_t(y) * f.width + x];
        EXPECT_LE(covered, 1) << "sent twice";
        if (before.at(x, y) != f.at(x, y)) {
          EXPECT_EQ(covered, 1) << "round " << round << ": " << x << "," << y << " not sent";
        }
      }
  }
}

namespace {
// Touched flags for a frame: every segment of rows y0..y1 between segments s0..s1.
std::vector<uint8_t> touched_rows(int width, int height, int y0, int y1, int s0, int s1) {
  int across = (width + core::kDiffSegment - 1) / core::kDiffSegment;
  std::vector<uint8_t> touched(size_t(across) * height, 0);
  for (int y = y0; y <= y1; ++y)
    for (int s = s0; s <= s1; ++s) touched[size_t(y) * across + s] = 1;
  return touched;
}
}  // namespace

TEST(SendPlan, ComparesSmallDrawingAndSendsLargeOrScatteredDrawingUncompared) {
  constexpr int W = 900, H = 600, across = (W + core::kDiffSegment - 1) / core::kDiffSegment;
  FrameShadow shadow;
  Frame f(W, H);
  diff(shadow, f);

  // A thin line across two segments is cheaper to compare than to send blind as a band's box.
  std::vector<uint8_t> small = touched_rows(W, H, 100, 100, 3, 4);
  EXPECT_TRUE(core::plan_send(shadow, W, H, small.data()).compare);

  // Every row touched somewhere across the frame (stars everywhere): the boxes cover nearly all
  // of it, and comparing 9000 segments costs more than sending the whole frame.
  std::vector<uint8_t> all = touched_rows(W, H, 0, H - 1, 0, across - 1);
  core::SendPlan plan = core::plan_send(shadow, W, H, all.data());
  EXPECT_FALSE(plan.compare);
  EXPECT_EQ(plan.boxes, (std::vector<ChangedRect>{{0, 0, W, H}}));

  // Scattered: one segment in every band, alternating sides. The boxes are band-wide.
  std::vector<uint8_t> scattered(size_t(across) * H, 0);
  for (int y = 0; y < H; y += 2) scattered[size_t(y) * across + (y / core::kSendBand) % across] = 1;
  plan = core::plan_send(shadow, W, H, scattered.data());
  for (const ChangedRect& box : plan.boxes) {
    EXPECT_EQ(box.y % core::kSendBand, 0);
    EXPECT_EQ(box.x % core::kDiffSegment, 0);
  }
  EXPECT_NEAR(plan.compareCost, core::kCompareSegmentNs * double(H) / 2, 1e-6);  // every other row

  // Nothing touched: compared (which finds nothing) and nothing sent.
  std::vector<uint8_t> none(size_t(across) * H, 0);
  EXPECT_TRUE(core::plan_send(shadow, W, H, none.data()).compare);
  EXPECT_TRUE(core::rects_to_send(shadow, f.bytes.data(), W, H, f.stride, none.data()).empty());
}

TEST(SendPlan, WhatWentUncomparedIsSentAgainWhenNextDrawnOn) {
  // A frame sent uncompared leaves the shadow behind. A later change back to what the shadow
  // still holds must be sent: the window shows the uncompared frame, not the shadow.
  constexpr int W = 2 * core::kDiffSegment, H = 2 * kDiffTileHeight;
  FrameShadow shadow;
  Frame f(W, H);
  diff(shadow, f);
  std::vector<uint8_t> touched = touched_rows(W, H, 0, H - 1, 0, 1);
  f.at(5, 1) = 0xFFABCDEF;
  core::send_touched(shadow, W, H, touched.data());
  f.at(5, 1) = 0;  // as the shadow has it
  std::vector<uint8_t> one = touched_rows(W, H, 1, 1, 0, 0);
  std::vector<ChangedRect> rects = diff_frame(shadow, f.bytes.data(), W, H, f.stride, one.data());
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects.front().x, 0);
  EXPECT_EQ(rects.front().y, 0);
  // Now known again: the same frame sends nothing, and untouched unknown parts stay unknown
  // until drawn on, then go whole.
  EXPECT_TRUE(diff_frame(shadow, f.bytes.data(), W, H, f.stride, one.data()).empty());
  std::vector<uint8_t> other = touched_rows(W, H, 3, 3, 1, 1);
  EXPECT_EQ(diff_frame(shadow, f.bytes.data(), W, H, f.stride, other.data()),
            (std::vector<ChangedRect>{{core::kDiffSegment, 0, core::kDiffSegment, kDiffTileHeight}}));
  EXPECT_TRUE(shadow_matches(shadow, f));
}

TEST(SendPlan, BoundedRectanglesCoverEveryRectangleOnce) {
  std::srand(11);
  for (int round = 0; round < 10; ++round) {
    constexpr int W = 640, H = 480;
    std::vector<ChangedRect> rects;
    // Disjoint tiles on the diff's grid, as diff_frame reports them.
    std::vector<char> used(size_t(W / 8) * (H / 4), 0);
    for (int i = 0; i < 300; ++i) {
      int tx = std::rand() % (W / 8), ty = std::rand() % (H / 4);
      if (used[size_t(ty) * (W / 8) + tx]) continue;
      used[size_t(ty) * (W / 8) + tx] = 1;
      rects.push_back({tx * 8, ty * 4, 8, 4});
    }
    std::vector<ChangedRect> bounded = rects;
    core::bound_rects(bounded, core::kMaxRects);
    EXPECT_LE(bounded.size(), core::kMaxRects);
    std::vector<int> cover(size_t(W) * H, 0);
    for (const ChangedRect& r : bounded)
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ++cover[size_t(y) * W + x];
    for (int c : cover) ASSERT_LE(c, 1) << "round " << round << ": overlapping rectangles";
    for (const ChangedRect& r : rects)
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ASSERT_EQ(cover[size_t(y) * W + x], 1) << "round " << round;
  }
  std::vector<ChangedRect> few = {{0, 0, 8, 4}, {100, 40, 8, 4}};
  core::bound_rects(few, core::kMaxRects);
  EXPECT_EQ(few, (std::vector<ChangedRect>{{0, 0, 8, 4}, {100, 40, 8, 4}}));
}

TEST(SendPlan, TheWindowShowsEveryFrameWhicheverWayItsBandsGo) {
  // Random drawing, some bands crowded and some nearly empty, so that bands go both ways and
  // switch between frames. A window kept by applying the rectangles sent must equal each frame.
  constexpr int W = 300, H = 130, across = (W + core::kDiffSegment - 1) / core::kDiffSegment;
  std::srand(3);
  FrameShadow shadow;
  Frame f(W, H);
  std::vector<uint32_t> window(size_t(W) * H, 0);
  auto show = [&](const std::vector<ChangedRect>& rects) {
    for (const ChangedRect& r : rects)
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) window[size_t(y) * W + x] = f.at(x, y);
  };
  show(diff(shadow, f));
  int bandsSent = 0, bandsCompared = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<uint8_t> touched(size_t(across) * H, 0);
    int crowded = std::rand() % ((H + core::kSendBand - 1) / core::kSendBand);
    for (int i = 0; i < 400; ++i) {
      bool inCrowd = i < 380;
      int y = inCrowd ? std::min(H - 1, crowded * core::kSendBand + std::rand() % core::kSendBand)
                      : std::rand() % H;
      int x = std::rand() % W;
      if (!inCrowd && i % 3 == 0) continue;
      // Often back to what it was two rounds ago: 0 or 1.
      f.at(x, y) = uint32_t(std::rand() % 2);
      touched[size_t(y) * across + x / core::kDiffSegment] = 1;
    }
    core::SendPlan plan = core::plan_send(shadow, W, H, touched.data());
    for (uint8_t sent : plan.sendBand) (sent ? bandsSent : bandsCompared) += 1;
    show(core::rects_to_send(shadow, f.bytes.data(), W, H, f.stride, touched.data()));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        ASSERT_EQ(window[size_t(y) * W + x], f.at(x, y)) << "round " << round << " at " << x << "," << y;
  }
  EXPECT_GT(bandsSent, 0);
  EXPECT_GT(bandsCompared, 0);
}
