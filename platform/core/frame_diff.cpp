// Finds what changed between two frames, tile by tile, and keeps the last frame for the next
// comparison. Reading two frames costs far less than having the X server copy a whole one.
#include "frame_diff.h"

#include <algorithm>
#include <cstring>

namespace core {

namespace {
void take_whole_frame(FrameShadow& shadow, const unsigned char* frame, int width, int height, int stride) {
  shadow.width = width;
  shadow.height = height;
  shadow.pixels.assign(size_t(width) * height, 0);
  for (int y = 0; y < height; ++y)
    std::memcpy(&shadow.pixels[size_t(y) * width], frame + size_t(y) * stride, 4 * size_t(width));
}

// Joins a band's run of tiles to the rectangle of the same columns ending where the band starts.
void add_run(std::vector<ChangedRect>& rects, ChangedRect run) {
  for (size_t i = rects.size(); i-- > 0;) {
    ChangedRect& r = rects[i];
    if (r.y + r.h < run.y) break;  // older bands: nothing more to join
    if (r.y + r.h == run.y && r.x == run.x && r.w == run.w) {
      r.h += run.h;
      return;
    }
  }
  rects.push_back(run);
}
}  // namespace

std::vector<ChangedRect> diff_frame(FrameShadow& shadow, const unsigned char* frame, int width, int height,
                                    int stride, const uint8_t* touched) {
  std::vector<ChangedRect> rects;
  if (width <= 0 || height <= 0) {
    shadow = FrameShadow();
    return rects;
  }
  if (shadow.width != width || shadow.height != height) {
    take_whole_frame(shadow, frame, width, height, stride);
    rects.push_back({0, 0, width, height});
    return rects;
  }
  const size_t rowBytes = 4 * size_t(width);
  const int tilesAcross = (width + kDiffTileWidth - 1) / kDiffTileWidth;
  std::vector<char> changed(tilesAcross);
  for (int top = 0; top < height; top += kDiffTileHeight) {
    int bottom = std::min(top + kDiffTileHeight, height);
    bool any = false;
    std::fill(changed.begin(), changed.end(), 0);
    for (int y = top; y < bottom; ++y) {
      const unsigned char* row = frame + size_t(y) * stride;
      uint32_t* old = &shadow.pixels[size_t(y) * width];
      const uint8_t* flags = touched ? touched + size_t(y) * tilesAcross : nullptr;
      if (!flags && std::memcmp(row, old, rowBytes) == 0) continue;  // most rows: one fast comparison
      for (int t = 0; t < tilesAcross; ++t) {
        if (flags && !flags[t]) continue;
        int x = t * kDiffTileWidth;
        size_t bytes = 4 * size_t(std::min(kDiffTileWidth, width - x));
        if (std::memcmp(row + 4 * size_t(x), old + x, bytes) == 0) continue;
        std::memcpy(old + x, row + 4 * size_t(x), bytes);
        changed[t] = 1;
        any = true;
      }
    }
    if (!any) continue;
    for (int t = 0; t < tilesAcross;) {
      if (!changed[t]) {
        ++t;
        continue;
      }
      int first = t;
      while (t < tilesAcross && changed[t]) ++t;
      int x = first * kDiffTileWidth;
      add_run(rects, {x, top, std::min(t * kDiffTileWidth, width) - x, bottom - top});
    }
  }
  return rects;
}
}  // namespace core
