// A frame's drawing calls held until the present and drawn where they differ; see held_frame.h.
#include "held_frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "canvas.h"
#include "damage.h"
#include "device.h"
#include "full_rows.h"
#include "pixels.h"
#include "shape_spans.h"

namespace core {

namespace {
enum Kind : uint8_t { kRows, kFill, kText, kShape };
constexpr int64_t kNoRow = -1;
// A frame holds at most this many calls (a start-screen frame makes about 32) and row values: a
// program that draws on and on without presenting has its calls drawn at once past them.
constexpr size_t kMostCalls = 4096;
constexpr size_t kMostRowValues = size_t(1) << 16;

struct Held {
  Kind kind = kFill;
  int box[4] = {0, 0, -1, -1};      // the device pixels the call may write, within the canvas
  int changed[4] = {0, 0, -1, -1};  // what the canvas is told changed when it is drawn
  uint64_t hash = 0;                // what it writes, and where
  uint32_t value = 0;               // rows, fill: the pixel value; text: its colour; shape: the fill's pixel
  uint32_t second = 0;              // text: the background's pixel; shape: the outline's pixel
  int x = 0, y = 0;                 // text: where the mask's top-left lands
  int background[4] = {0, 0, -1, -1};
  size_t firstRowValue = 0;  // rows: where their values start in rowValues
  cairo_surface_t* mask = nullptr;
  std::shared_ptr<const KeptShape> shape;
};

struct State {
  bool on = true;
  bool direct = false;  // something drew at once in this frame: the rest of it does too
  bool valid = false;   // the canvas holds what the last finished frame's signatures describe
  cairo_surface_t* surface = nullptr;
  int width = 0, height = 0, across = 0;
  std::vector<Held> calls;
  std::vector<int64_t> rowValues;         // for kRows calls: a pixel value, or kNoRow, per row
  std::vector<uint64_t> rowBase;          // per row: the full-width value written last this frame, 0 for none
  std::vector<uint64_t> signature, last;  // per segment: this frame's calls, and the last frame's
  std::vector<uint8_t> dirty;             // per segment: to be drawn
};
State gS;

uint64_t mix(uint64_t h, uint64_t v) {
  h = (h ^ v) * 0xff51afd7ed558ccdULL;
  return h ^ (h >> 32);
}

uint64_t hash_of(const Held& c) {
  uint64_t h = mix(c.kind + 1, c.value);
  h = mix(h, c.second);
  h = mix(h, uint64_t(uint32_t(c.x)) << 32 | uint32_t(c.y));
  for (int i = 0; i < 4; ++i) h = mix(h, uint64_t(uint32_t(c.box[i])) << 32 | uint32_t(c.background[i]));
  return h;
}

bool intersect(const int a[4], const int b[4], int out[4]) {
  out[0] = std::max(a[0], b[0]);
  out[1] = std::max(a[1], b[1]);
  out[2] = std::min(a[2], b[2]);
  out[3] = std::min(a[3], b[3]);
  return out[0] <= out[2] && out[1] <= out[3];
}

// The first call of a frame: the canvas it is for, and anything held the old way written first.
void begin_if_first() {
  if (!gS.calls.empty()) return;
  settle_full_rows();
  cairo_surface_t* surface = canvas().dc->surface;
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  if (surface != gS.surface || width != gS.width || height != gS.height) {
    gS.surface = surface;
    gS.width = width;
    gS.height = height;
    gS.across = (width + kDamageSegment - 1) / kDamageSegment;
    size_t segments = size_t(gS.across) * height;
    gS.signature.assign(segments, 0);
    gS.last.assign(segments, 0);
    gS.dirty.assign(segments, 1);
    gS.rowBase.assign(size_t(height), 0);
    gS.valid = false;
  }
}

// Adds a call whose box is within the canvas (or empty: then nothing is held).
void add(Held&& c) {
  if (c.box[0] > c.box[2] || c.box[1] > c.box[3]) {
    if (c.mask) cairo_surface_destroy(c.mask);
    return;
  }
  c.hash = mix(hash_of(c), c.hash);
  gS.calls.push_back(std::move(c));
  if (gS.calls.size() >= kMostCalls) draw_held_calls();
}

void clip_to_canvas(int box[4]) {
  box[0] = std::max(box[0], 0);
  box[1] = std::max(box[1], 0);
  box[2] = std::min(box[2], gS.width - 1);
  box[3] = std::min(box[3], gS.height - 1);
}

// Draws one call into the pixels within clip (device pixels, inclusive).
void draw(const Held& c, const int clip[4], cairo_surface_t* surface) {
  int r[4];
  switch (c.kind) {
    case kRows: {
      unsigned char* data = cairo_image_surface_get_data(surface);
      int stride = cairo_image_surface_get_stride(surface);
      int s0 = clip[0] / kDamageSegment, s1 = clip[2] / kDamageSegment;
      for (int y = std::max(clip[1], c.box[1]); y <= std::min(clip[3], c.box[3]); ++y) {
        int64_t value = gS.rowValues[c.firstRowValue + size_t(y - c.box[1])];
        if (value != kNoRow)
          paint_row_segments(reinterpret_cast<uint32_t*>(data + size_t(y) * stride), y, uint32_t(value), s0,
                             s1);
      }
      return;  // the rows mark what they change themselves
    }
    case kFill:
      if (intersect(c.box, clip, r)) fill_pixel_value(surface, r[0], r[1], r[2], r[3], c.value);
      break;
    case kText:
      if (intersect(c.background, clip, r)) fill_pixel_value(surface, r[0], r[1], r[2], r[3], c.second);
      if (c.mask) paint_through_mask_within(surface, c.mask, c.x, c.y, c.value, clip);
      break;
    case kShape: paint_kept_shape(surface, *c.shape, c.value, c.second, clip); break;
  }
  if (intersect(c.changed, clip, r)) damage_box(r[0], r[1], r[2], r[3]);
}

// Draws the call where its segments are dirty: at once when all are, in boxes of rows with the
// same dirty segments otherwise.
void draw_where_dirty(const Held& c, cairo_surface_t* surface) {
  int s0 = c.box[0] / kDamageSegment, s1 = c.box[2] / kDamageSegment, n = s1 - s0 + 1;
  bool any = false, all = true;
  for (int y = c.box[1]; y <= c.box[3] && (all || !any); ++y) {
    const uint8_t* d = gS.dirty.data() + size_t(y) * gS.across + s0;
    for (int s = 0; s < n; ++s) {
      any |= d[s] != 0;
      all &= d[s] != 0;
    }
  }
  if (!any) return;
  const int whole[4] = {0, 0, gS.width - 1, gS.height - 1};
  if (all) {
    draw(c, whole, surface);
    return;
  }
  for (int y = c.box[1]; y <= c.box[3];) {
    const uint8_t* d = gS.dirty.data() + size_t(y) * gS.across + s0;
    int y1 = y;
    while (y1 < c.box[3] && std::memcmp(d, d + size_t(y1 + 1 - y) * gS.across, size_t(n)) == 0) ++y1;
    for (int s = 0; s < n;) {
      if (!d[s]) {
        ++s;
        continue;
      }
      int first = s;
      while (s < n && d[s]) ++s;
      const int clip[4] = {std::max(c.box[0], (s0 + first) * kDamageSegment), y,
                           std::min(c.box[2], (s0 + s) * kDamageSegment - 1), y1};
      draw(c, clip, surface);
    }
    y = y1 + 1;
  }
}

void release(std::vector<Held>& calls) {
  for (Held& c : calls)
    if (c.mask) cairo_surface_destroy(c.mask);
  calls.clear();
  gS.rowValues.clear();
}

// The calls were made for a canvas that has since gone.
bool canvas_gone() {
  IMAGE& image = canvas();
  return !image.dc || image.dc->surface != gS.surface;
}
}  // namespace

bool holding_calls() {
  if (!gS.on || gS.direct || !batch_drawing() || window_scale() != 1) return false;
  IMAGE& image = canvas();
  return image.dc && image.dc->surface && image.dc->cr;
}

void hold_rows(int y0, int y1, uint32_t value) {
  begin_if_first();
  y0 = std::max(y0, 0);
  y1 = std::min(y1, gS.height - 1);
  if (y0 > y1) return;
  // Overlapping lines one after another (a sky) extend one held call.
  if (gS.calls.empty() || gS.calls.back().kind != kRows || y0 < gS.calls.back().box[1] ||
      y0 > gS.calls.back().box[3] + 1) {
    Held c;
    c.kind = kRows;
    c.box[0] = 0;
    c.box[1] = y0;
    c.box[2] = gS.width - 1;
    c.box[3] = y0 - 1;
    c.firstRowValue = gS.rowValues.size();
    gS.calls.push_back(std::move(c));
  }
  Held& c = gS.calls.back();
  for (; c.box[3] < y1; ++c.box[3]) gS.rowValues.push_back(kNoRow);
  for (int y = y0; y <= y1; ++y) gS.rowValues[c.firstRowValue + size_t(y - c.box[1])] = value;
  if (gS.calls.size() >= kMostCalls || gS.rowValues.size() >= kMostRowValues) draw_held_calls();
}

void hold_fill(int x0, int y0, int x1, int y1, uint32_t value) {
  begin_if_first();
  Held c;
  c.kind = kFill;
  c.box[0] = x0;
  c.box[1] = y0;
  c.box[2] = x1;
  c.box[3] = y1;
  clip_to_canvas(c.box);
  std::copy(c.box, c.box + 4, c.changed);
  c.value = value;
  add(std::move(c));
}

void hold_text(cairo_surface_t* mask, uint64_t maskId, int x, int y, uint32_t colour,
               const int background_box[4], uint32_t background, const int changed[4]) {
  begin_if_first();
  Held c;
  c.kind = kText;
  int box[4] = {gS.width, gS.height, -1, -1};  // nothing yet
  auto take = [&box](const int r[4]) {
    box[0] = std::min(box[0], r[0]);
    box[1] = std::min(box[1], r[1]);
    box[2] = std::max(box[2], r[2]);
    box[3] = std::max(box[3], r[3]);
  };
  int back[4] = {background_box[0], background_box[1], background_box[2], background_box[3]};
  clip_to_canvas(back);
  if (back[0] <= back[2] && back[1] <= back[3]) {
    std::copy(back, back + 4, c.background);
    take(back);
  }
  if (mask) {
    int m[4] = {x, y, x + cairo_image_surface_get_width(mask) - 1,
                y + cairo_image_surface_get_height(mask) - 1};
    clip_to_canvas(m);
    if (m[0] <= m[2] && m[1] <= m[3]) {
      c.mask = cairo_surface_reference(mask);
      take(m);
    }
  }
  if (!c.mask && c.background[0] > c.background[2]) return;  // nothing on the canvas
  std::copy(box, box + 4, c.box);
  std::copy(changed, changed + 4, c.changed);
  c.x = x;
  c.y = y;
  c.value = colour;
  c.second = background;
  c.hash = c.mask ? maskId : 0;
  add(std::move(c));
}

void hold_shape(std::shared_ptr<const KeptShape> shape, uint64_t shapeId, uint32_t fill, uint32_t line,
                const int changed[4]) {
  begin_if_first();
  Held c;
  c.kind = kShape;
  kept_shape_extent(*shape, c.box);
  clip_to_canvas(c.box);
  std::copy(changed, changed + 4, c.changed);
  c.value = fill;
  c.second = line;
  c.hash = shapeId;
  c.shape = std::move(shape);
  add(std::move(c));
}

void draw_held_calls() {
  if (gS.calls.empty()) return;
  gS.direct = true;  // drawing holds nothing from here on, so the calls are not added to meanwhile
  gS.valid = false;
  if (!canvas_gone()) {
    await_present();
    cairo_surface_flush(gS.surface);
    const int whole[4] = {0, 0, gS.width - 1, gS.height - 1};
    for (const Held& c : gS.calls) draw(c, whole, gS.surface);
    cairo_surface_mark_dirty(gS.surface);
  }
  release(gS.calls);
}

void finish_held_frame() {
  gS.direct = false;
  if (gS.calls.empty()) return;
  if (canvas_gone()) {
    release(gS.calls);
    gS.valid = false;
    return;
  }
  // Each segment's signature: the full-width row written last in it, then every call after it.
  // (A row no full-width row covers is drawn whatever its signature says.)
  std::fill(gS.rowBase.begin(), gS.rowBase.end(), 0);
  for (const Held& c : gS.calls) {
    if (c.kind == kRows) {
      for (int y = c.box[1]; y <= c.box[3]; ++y) {
        int64_t value = gS.rowValues[c.firstRowValue + size_t(y - c.box[1])];
        if (value == kNoRow) continue;
        gS.rowBase[size_t(y)] = mix(uint64_t(value) + 1, 0x5bd1e995) | 1;
        std::fill_n(gS.signature.begin() + ptrdiff_t(y) * gS.across, gS.across, 0);
      }
      continue;
    }
    int s0 = c.box[0] / kDamageSegment, s1 = c.box[2] / kDamageSegment;
    for (int y = c.box[1]; y <= c.box[3]; ++y) {
      uint64_t* sig = gS.signature.data() + size_t(y) * gS.across;
      for (int s = s0; s <= s1; ++s) sig[s] = mix(sig[s], c.hash);
    }
  }
  // A segment no full-width row covered depends on what it held before: always drawn.
  for (int y = 0; y < gS.height; ++y) {
    size_t row = size_t(y) * gS.across;
    uint64_t base = gS.rowBase[size_t(y)];
    for (int s = 0; s < gS.across; ++s) {
      uint64_t now = base ? mix(base, gS.signature[row + s]) | 1 : 0;
      gS.dirty[row + s] = !gS.valid || !base || now != gS.last[row + s];
      gS.last[row + s] = now;
    }
  }
  await_present();
  cairo_surface_flush(gS.surface);
  for (const Held& c : gS.calls) draw_where_dirty(c, gS.surface);
  cairo_surface_mark_dirty(gS.surface);
  release(gS.calls);
  gS.valid = true;
}

void held_frame_unknown() {
  gS.valid = false;
  gS.direct = true;
}

void hold_calls(bool on) {
  draw_held_calls();
  gS.on = on;
  gS.valid = false;
  gS.direct = false;
}
}  // namespace core
