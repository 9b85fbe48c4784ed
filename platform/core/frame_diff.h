#pragma once
// Internal to the platform layer: which parts of a frame differ from the frame shown before it,
// so that a present sends the window only those parts.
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
};

// Compares a frame of 32-bit pixels with the shadow, brings the shadow up to date and returns
// the areas that changed: tiles of kDiffTileWidth x kDiffTileHeight pixels (clipped to the
// frame), with changed tiles in a band of rows up to kDiffJoinGap unchanged tiles apart joined
// into one rectangle and rectangles of the same columns in consecutive bands joined into one. An identical
// frame gives no rectangle; a shadow of another size (or none) gives the whole frame. With `touched` ([y *
// segments across + segment], one flag per row of a kDiffSegment-wide segment) only the flagged parts are
// compared: the rest is known to be as shown.
std::vector<ChangedRect> diff_frame(FrameShadow& shadow, const unsigned char* frame, int width, int height,
                                    int stride, const uint8_t* touched = nullptr);

constexpr int kDiffSegment = 64;  // the width of one `touched` flag
constexpr int kDiffTileWidth = 8;
constexpr int kDiffTileHeight = 4;
constexpr int kDiffJoinGap = 8;
}  // namespace core
