// Finds what changed between two frames, tile by tile, and keeps the last frame for the next
// comparison. Reading two frames costs far less than having the X server copy a whole one, and
// the X server's share grows with the pixels it is sent: small tiles send little more than what
// changed (a falling star changes 9 pixels, a 64-pixel tile would send 256).
#include "frame_diff.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {
static_assert(kDiffSegment % kDiffTileWidth == 0, "a segment holds whole tiles");

void take_whole_frame(FrameShadow& shadow, const unsigned char* frame, int width, int height, int stride) {
  shadow.width = width;
  shadow.height = height;
  shadow.pixels.assign(size_t(width) * height, 0);
  for (int y = 0; y < height; ++y)
    std::memcpy(&shadow.pixels[size_t(y) * width], frame + size_t(y) * stride, 4 * size_t(width));
}

// Whether the n pixels of a tile differ. A whole tile is two 16-byte comparisons: the battle's
// stars change some 1500 row segments a frame, and a library call per tile would cost more
// than the comparing.
inline bool tile_differs(const unsigned char* a, const uint32_t* b, int n) {
#if defined(__SSE2__)
  static_assert(kDiffTileWidth * 4 == 32, "a tile row is two 16-byte words");
  if (n == kDiffTileWidth) {
    const __m128i* x = reinterpret_cast<const __m128i*>(a);
    const __m128i* y = reinterpret_cast<const __m128i*>(b);
    __m128i same = _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(x), _mm_loadu_si128(y)),
                                 _mm_cmpeq_epi8(_mm_loadu_si128(x + 1), _mm_loadu_si128(y + 1)));
    return _mm_movemask_epi8(same) != 0xFFFF;
  }
#endif
  return std::memcmp(a, b, 4 * size_t(n)) != 0;
}

// Compares one row of a segment tile by tile; copies and marks the tiles that changed.
bool compare_segment(const unsigned char* row, uint32_t* old, int x, int end, char* changed) {
  bool any = false;
  for (int tx = x; tx < end; tx += kDiffTileWidth) {
    int n = std::min(kDiffTileWidth, end - tx);
    if (!tile_differs(row + 4 * size_t(tx), old + tx, n)) continue;
    std::memcpy(old + tx, row + 4 * size_t(tx), 4 * size_t(n));
    changed[tx / kDiffTileWidth] = 1;
    any = true;
  }
  return any;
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
  const int segmentsAcross = (width + kDiffSegment - 1) / kDiffSegment;
  const int tilesAcross = (width + kDiffTileWidth - 1) / kDiffTileWidth;
  std::vector<char> changed(tilesAcross);
  for (int top = 0; top < height; top += kDiffTileHeight) {
    int bottom = std::min(top + kDiffTileHeight, height);
    bool any = false;
    std::fill(changed.begin(), changed.end(), 0);
    for (int y = top; y < bottom; ++y) {
      const unsigned char* row = frame + size_t(y) * stride;
      uint32_t* old = &shadow.pixels[size_t(y) * width];
      const uint8_t* flags = touched ? touched + size_t(y) * segmentsAcross : nullptr;
      for (int seg = 0; seg < segmentsAcross; ++seg) {
        if (flags && !flags[seg]) continue;
        int x = seg * kDiffSegment;
        any |= compare_segment(row, old, x, std::min(x + kDiffSegment, width), changed.data());
      }
    }
    if (!any) continue;
    // Changed tiles a few apart go as one rectangle: each rectangle is a request the X server
    // handles, which costs it about what copying two thousand pixels does.
    for (int t = 0; t < tilesAcross;) {
      if (!changed[t]) {
        ++t;
        continue;
      }
      int first = t, last = t;
      for (int u = t + 1; u < tilesAcross && u - last - 1 <= kDiffJoinGap; ++u)
        if (changed[u]) last = u;
      t = last + 1;
      int x = first * kDiffTileWidth;
      add_run(rects, {x, top, std::min(t * kDiffTileWidth, width) - x, bottom - top});
    }
  }
  return rects;
}
}  // namespace core
