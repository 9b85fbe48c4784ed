#pragma once
// Internal to the platform layer: which parts of a frame differ from the frame shown before it,
// so that a present sends the window only those parts.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

struct ChangedRect {
  int x, y, w, h;
};

// The last frame sent to the window, as 32-bit pixels, tightly packed.
struct FrameShadow {
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
  // One flag per row of a kDiffSegment-wide segment: the window got those pixels straight from
  // the frame, without comparing (send_touched), so `pixels` does not hold them. Empty: none.
  std::vector<uint8_t> unknown;
};

// Compares a frame of 32-bit pixels with the shadow, brings the shadow up to date and returns
// the areas that changed: tiles of kDiffTileWidth x kDiffTileHeight pixels (clipped to the
// frame), with changed tiles in a band of rows up to kDiffJoinGap unchanged tiles apart joined
// into one rectangle and rectangles of the same columns in consecutive bands joined into one. An identical
// frame gives no rectangle; a shadow of another size (or none) gives the whole frame. With `touched` ([y *
// segments across + segment], one flag per row of a kDiffSegment-wide segment) only the flagged parts are
// compared: the rest is known to be as shown. Flagged parts the shadow does not know are copied
// and reported changed.
std::vector<ChangedRect> diff_frame(FrameShadow& shadow, const unsigned char* frame, int width, int height,
                                    int stride, const uint8_t* touched = nullptr);

// How a present sends a frame, band by band of kSendBand rows. Costs in nanoseconds of a
// 2.6 GHz core.
struct SendPlan {
  bool compare = true;             // every touched band is compared: no boxes
  std::vector<uint8_t> sendBand;   // per band: 1 when its box goes uncompared
  std::vector<ChangedRect> boxes;  // the uncompared boxes (those of following bands joined)
  double compareCost = 0;          // the program's comparison of every touched segment
  double sendCost = 0;             // the X server's handling of `boxes`
};

// Chooses, for each band of kSendBand rows, between comparing its touched segments and sending
// one box across them uncompared: the box when the X server's handling of it costs less than
// the program's comparison would (a comparison can at best save all of that). When the boxes
// would cost the X server more than the whole frame, the frame goes whole, uncompared.
SendPlan plan_send(const FrameShadow& shadow, int width, int height, const uint8_t* touched);
// Marks the touched segments unknown to the shadow: their pixels go to the window uncompared.
void send_touched(FrameShadow& shadow, int width, int height, const uint8_t* touched);
// Joins rectangles until at most `limit` are left: the X server pays for each request, so a
// frame with many small changes goes as fewer, larger ones. Joined rectangles keep to the
// bands they came from and never overlap.
void bound_rects(std::vector<ChangedRect>& rects, std::size_t limit);

// What a present sends: the plan carried out (diff_frame on the compared bands, send_touched
// on the others, the rectangles bounded by bound_rects).
std::vector<ChangedRect> rects_to_send(FrameShadow& shadow, const unsigned char* frame, int width, int height,
                                       int stride, const uint8_t* touched);

constexpr int kDiffSegment = 64;       // the width of one `touched` flag
constexpr int kSendBand = 16;          // rows of an uncompared box
constexpr int kMaxFrameWidth = 8192;   // wider frames are compared whole, without a plan
constexpr std::size_t kMaxRects = 64;  // rectangles a compared frame sends at most
// The cost model's figures, measured on the development machine (docs/PERFORMANCE.md).
constexpr double kCompareSegmentNs = 150;  // comparing one touched 64-pixel row segment
constexpr double kRequestNs = 350;         // the X server's handling of one put request
constexpr double kSendPixelNs = 0.17;      // the X server's copy of one pixel
constexpr int kDiffTileWidth = 8;
constexpr int kDiffTileHeight = 4;
constexpr int kDiffJoinGap = 8;
}  // namespace core
