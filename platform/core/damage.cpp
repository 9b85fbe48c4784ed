// Touched and known segments of the canvas; see damage.h.
#include "damage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "canvas.h"
#include "device.h"

namespace core {

namespace {
constexpr int64_t kUnknown = -1;  // no pixel value

struct Damage {
  cairo_surface_t* surface = nullptr;  // the canvas this describes
  int width = 0, height = 0, across = 0;
  std::vector<uint8_t> touched;
  std::vector<int64_t> known;
};
Damage gDamage;

// The record for the canvas as it is now; a new or resized canvas starts all touched, unknown.
Damage& current() {
  IMAGE& image = canvas();
  cairo_surface_t* surface = image.dc ? image.dc->surface : nullptr;
  if (gDamage.surface != surface || gDamage.width != image.getwidth() ||
      gDamage.height != image.getheight()) {
    gDamage.surface = surface;
    gDamage.width = image.getwidth();
    gDamage.height = image.getheight();
    gDamage.across = (gDamage.width + kDamageSegment - 1) / kDamageSegment;
    gDamage.touched.assign(size_t(gDamage.across) * gDamage.height, 1);
    gDamage.known.assign(size_t(gDamage.across) * gDamage.height, kUnknown);
  }
  return gDamage;
}
// Writes one value into whole segments at a time: a loop of a fixed count the compiler turns into
// wide stores (black, the clear's value, is a plain memset).
void fill_segments(uint32_t* from, uint32_t* to, uint32_t value) {
  if (value == 0) {
    std::memset(from, 0, size_t(to - from) * 4);
    return;
  }
  for (; to - from >= kDamageSegment; from += kDamageSegment)
    for (int i = 0; i < kDamageSegment; ++i) from[i] = value;
  for (; from < to; ++from) *from = value;
}
}  // namespace

void damage_box(int x0, int y0, int x1, int y1) {
  Damage& d = current();
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, d.width - 1);
  y1 = std::min(y1, d.height - 1);
  if (x0 > x1 || y0 > y1) return;
  int s0 = x0 / kDamageSegment, s1 = x1 / kDamageSegment;
  uint8_t* touched = d.touched.data() + size_t(y0) * d.across;
  int64_t* known = d.known.data() + size_t(y0) * d.across;
  // Most boxes (a letter, a star, a sprite) span one or two segments: written out, those are two
  // or four stores a row rather than two library calls.
  for (int y = y0; y <= y1; ++y, touched += d.across, known += d.across) {
    touched[s0] = 1;
    known[s0] = kUnknown;
    if (s1 == s0) continue;
    touched[s1] = 1;
    known[s1] = kUnknown;
    for (int s = s0 + 1; s < s1; ++s) {
      touched[s] = 1;
      known[s] = kUnknown;
    }
  }
}

void damage_all() {
  Damage& d = current();
  std::fill(d.touched.begin(), d.touched.end(), 1);
  std::fill(d.known.begin(), d.known.end(), kUnknown);
}

void paint_full_row(uint32_t* pixels, int y, uint32_t value) {
  paint_row_segments(pixels, y, value, 0, INT32_MAX);
}

void paint_row_segments(uint32_t* pixels, int y, uint32_t value, int s0, int s1) {
  Damage& d = current();
  if (!d.surface || y < 0 || y >= d.height) return;
  size_t row = size_t(y) * d.across;
  s0 = std::max(s0, 0);
  s1 = std::min(s1, d.across - 1);
  for (int s = s0; s <= s1;) {
    if (d.known[row + s] == value) {
      ++s;
      continue;
    }
    int first = s;
    for (; s <= s1 && d.known[row + s] != value; ++s) {
      d.known[row + s] = value;
      d.touched[row + s] = 1;
    }
    fill_segments(pixels + size_t(first) * kDamageSegment, pixels + std::min(s * kDamageSegment, d.width),
                  value);
  }
}

const uint8_t* touched_segments(int width, int height) {
  Damage& d = current();
  if (width != d.width || height != d.height || d.touched.empty()) return nullptr;
  return d.touched.data();
}

void damage_presented() {
  Damage& d = current();
  std::fill(d.touched.begin(), d.touched.end(), 0);
}
}  // namespace core
