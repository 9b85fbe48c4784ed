// Finds what changed between two frames, tile by tile, and keeps the last frame for the next
// comparison. Reading two frames costs far less than having the X server copy a whole one, and
// the X server's share grows with the pixels it is sent: small tiles send little more than what
// changed (a falling star changes 9 pixels, a 64-pixel tile would send 256).
#include "frame_diff.h"

#include <algorithm>
#include <cstdint>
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
  shadow.unknown.clear();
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

// Copies one row of a segment the shadow does not know and marks its tiles changed.
void take_segment(const unsigned char* row, uint32_t* old, int x, int end, char* changed) {
  std::memcpy(old + x, row + 4 * size_t(x), 4 * size_t(end - x));
  for (int tx = x; tx < end; tx += kDiffTileWidth) changed[tx / kDiffTileWidth] = 1;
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
      uint8_t* unknown = shadow.unknown.empty() ? nullptr : &shadow.unknown[size_t(y) * segmentsAcross];
      for (int seg = 0; seg < segmentsAcross; ++seg) {
        if (flags && !flags[seg]) continue;
        int x = seg * kDiffSegment, end = std::min(x + kDiffSegment, width);
        if (unknown && unknown[seg]) {
          take_segment(row, old, x, end, changed.data());
          unknown[seg] = 0;
          any = true;
          continue;
        }
        any |= compare_segment(row, old, x, end, changed.data());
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

namespace {
// The touched segments of rows y0..y1 as one box (w 0 when none), clipped to the frame. The
// rows' flags are or-ed and summed without branches: this runs over every flag of every frame.
ChangedRect band_box(int width, int y0, int y1, int across, const uint8_t* touched, int* segments) {
  uint8_t columns[(kMaxFrameWidth + kDiffSegment - 1) / kDiffSegment] = {};
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* flags = touched + size_t(y) * across;
    for (int s = 0; s < across; ++s) {
      columns[s] |= flags[s];
      count += flags[s];
    }
  }
  *segments += count;
  int first = 0, last = across - 1;
  while (first < across && !columns[first]) ++first;
  while (last >= first && !columns[last]) --last;
  if (first > last) return {0, y0, 0, 0};
  int x = first * kDiffSegment;
  return {x, y0, std::min((last + 1) * kDiffSegment, width) - x, y1 - y0};
}

double send_cost(const std::vector<ChangedRect>& rects) {
  double cost = 0;
  for (const ChangedRect& r : rects) cost += kRequestNs + kSendPixelNs * double(r.w) * r.h;
  return cost;
}
}  // namespace

SendPlan plan_send(const FrameShadow& shadow, int width, int height, const uint8_t* touched) {
  SendPlan plan;
  // A new frame size, or nothing known of what was drawn: compared whole, as ever.
  if (!touched || shadow.width != width || shadow.height != height || width <= 0 || height <= 0 ||
      width > kMaxFrameWidth)
    return plan;
  const int across = (width + kDiffSegment - 1) / kDiffSegment;
  const int bands = (height + kSendBand - 1) / kSendBand;
  plan.sendBand.assign(bands, 0);
  for (int band = 0; band < bands; ++band) {
    int y = band * kSendBand, segments = 0;
    ChangedRect box = band_box(width, y, std::min(y + kSendBand, height), across, touched, &segments);
    if (box.w == 0) continue;
    double compare = kCompareSegmentNs * segments;
    plan.compareCost += compare;
    if (compare <= kRequestNs + kSendPixelNs * double(box.w) * box.h) continue;
    plan.sendBand[band] = 1;
    if (!plan.boxes.empty()) {
      ChangedRect& above = plan.boxes.back();
      if (above.y + above.h == box.y && above.x == box.x && above.w == box.w) {
        above.h += box.h;
        continue;
      }
    }
    plan.boxes.push_back(box);
  }
  plan.sendCost = send_cost(plan.boxes);
  double wholeCost = kRequestNs + kSendPixelNs * double(width) * height;
  if (plan.sendCost > wholeCost) {
    plan.boxes.assign(1, {0, 0, width, height});
    plan.sendBand.assign(bands, 1);
    plan.sendCost = wholeCost;
  }
  plan.compare = plan.boxes.empty();
  return plan;
}

void send_touched(FrameShadow& shadow, int width, int height, const uint8_t* touched) {
  if (shadow.width != width || shadow.height != height) return;
  const size_t flags = size_t((width + kDiffSegment - 1) / kDiffSegment) * height;
  if (shadow.unknown.size() != flags) shadow.unknown.assign(flags, 0);
  for (size_t i = 0; i < flags; ++i) shadow.unknown[i] |= touched[i];
}

std::vector<ChangedRect> rects_to_send(FrameShadow& shadow, const unsigned char* frame, int width, int height,
                                       int stride, const uint8_t* touched) {
  SendPlan plan = plan_send(shadow, width, height, touched);
  if (plan.compare) {
    std::vector<ChangedRect> rects = diff_frame(shadow, frame, width, height, stride, touched);
    bound_rects(rects, kMaxRects);
    return rects;
  }
  // The touched flags split by band: those sent uncompared, and those compared.
  const size_t across = size_t((width + kDiffSegment - 1) / kDiffSegment);
  static std::vector<uint8_t> sent, compared;
  sent.assign(touched, touched + across * height);
  compared.assign(across * height, 0);
  bool anyCompared = false;
  for (size_t band = 0; band < plan.sendBand.size(); ++band) {
    if (plan.sendBand[band]) continue;
    size_t from = band * kSendBand * across, to = std::min(from + kSendBand * across, sent.size());
    std::copy(sent.begin() + long(from), sent.begin() + long(to), compared.begin() + long(from));
    std::fill(sent.begin() + long(from), sent.begin() + long(to), 0);
    anyCompared = true;
  }
  send_touched(shadow, width, height, sent.data());
  std::vector<ChangedRect> rects;
  if (anyCompared) rects = diff_frame(shadow, frame, width, height, stride, compared.data());
  rects.insert(rects.end(), plan.boxes.begin(), plan.boxes.end());
  bound_rects(rects, kMaxRects);
  return rects;
}

void bound_rects(std::vector<ChangedRect>& rects, size_t limit) {
  if (rects.size() <= limit || rects.empty()) return;
  // Per band of kSendBand rows, one box across every rectangle in it, as tall as they reach
  // into it; then boxes of the same columns in following bands joined.
  int bottom = 0;
  for (const ChangedRect& r : rects) bottom = std::max(bottom, r.y + r.h);
  std::vector<ChangedRect> boxes;
  for (int y0 = 0; y0 < bottom; y0 += kSendBand) {
    int y1 = y0 + kSendBand, left = INT32_MAX, right = -1, top = y1, low = y0;
    for (const ChangedRect& r : rects) {
      if (r.y >= y1 || r.y + r.h <= y0) continue;
      left = std::min(left, r.x);
      right = std::max(right, r.x + r.w);
      top = std::min(top, std::max(r.y, y0));
      low = std::max(low, std::min(r.y + r.h, y1));
    }
    if (right < 0) continue;
    ChangedRect box{left, top, right - left, low - top};
    if (!boxes.empty()) {
      ChangedRect& above = boxes.back();
      if (above.y + above.h == box.y && above.x == box.x && above.w == box.w) {
        above.h += box.h;
        continue;
      }
    }
    boxes.push_back(box);
  }
  if (boxes.size() > limit) {
    // Still too many: one box around them all.
    ChangedRect all = boxes.front();
    int right = 0;
    for (const ChangedRect& b : boxes) {
      all.x = std::min(all.x, b.x);
      right = std::max(right, b.x + b.w);
    }
    all.w = right - all.x;
    all.h = boxes.back().y + boxes.back().h - all.y;
    boxes.assign(1, all);
  }
  rects.swap(boxes);
}
}  // namespace core
