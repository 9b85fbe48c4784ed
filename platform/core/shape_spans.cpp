// Outlined shapes kept as spans of device pixels; see shape_spans.h.
#include "shape_spans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "canvas.h"
#include "device.h"
#include "held_frame.h"
#include "pixels.h"

namespace core {

namespace {
// Device pixels x0..x1 of one row, in the outline's colour or the fill's.
struct Span {
  uint16_t x0;
  uint16_t x1 : 15;
  uint16_t line : 1;
};
}  // namespace

struct KeptShape {
  int box[4] = {0, 0, -1, -1};  // what the canvas is told changed, in game pixels (as cairo's path would say)
  int top = 0, left = 0, right = -1;  // device pixels: the first row, and the columns spans may reach
  std::vector<uint8_t> counts;        // spans in each row from `top` on
  std::vector<Span> spans;
};
using Kept = KeptShape;

namespace {
// All kept shapes together take at most this much; past it they start afresh. The start
// screen's turning rays come back as about 1 050 different triangles a turn, of about 0.5 KB
// each at scale 1 and 1 KB at scale 2.
constexpr size_t kKeptBytes = size_t(2) << 20;
// A shape whose box covers more device pixels goes through cairo every time.
constexpr long kMostPixels = 1L << 18;
// Spans are kept in 15 bits, so wider canvases go through cairo.
constexpr int kWidestCanvas = 32767;
// In the scratch mask cairo paints 255; the fill's pixels are marked with this before the
// outline is painted over them.
constexpr unsigned char kFillMark = 1;

// The scratch mask: an A8 surface of the canvas's device size and scale, all zero between uses,
// so that cairo meets the very same coordinates as on the canvas.
struct Scratch {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  int width = 0, height = 0;
  double scale = 1;
};

Scratch gScratch;
// Shared, so that a frame's held calls keep their spans when the kept shapes start afresh.
std::unordered_map<std::string, std::shared_ptr<const Kept>> gKept;
size_t gKeptSize = 0;
uint64_t gKeptGeneration = 1;  // counts the times the kept shapes started afresh
uint64_t gUnkeptCount = 0;
bool gKeepOn = true;
std::string gKey;  // reused, so that a look-up allocates nothing

void forget_kept() {
  gKept.clear();
  gKeptSize = 0;
  ++gKeptGeneration;
}

cairo_t* scratch(int width, int height, double scale) {
  Scratch& s = gScratch;
  if (s.cr && s.width == width && s.height == height && s.scale == scale) return s.cr;
  if (s.cr) cairo_destroy(s.cr);
  if (s.surface) cairo_surface_destroy(s.surface);
  s = Scratch{};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  if (scale != 1) cairo_surface_set_device_scale(surface, scale, scale);
  s.surface = surface;
  s.cr = cairo_create(surface);
  cairo_set_antialias(s.cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(s.cr, 1, 1, 1);
  s.width = width;
  s.height = height;
  s.scale = scale;
  return s.cr;
}

// The canvas's context draws as the scratch's does: no transform, clip, dash or operator of
// its own. (The kit sets those only between a save and a restore.)
bool plain(cairo_t* canvas, cairo_t* scratchCr, int width, int height, double scale) {
  if (cairo_get_operator(canvas) != CAIRO_OPERATOR_OVER ||
      cairo_get_antialias(canvas) != CAIRO_ANTIALIAS_NONE ||
      cairo_get_fill_rule(canvas) != cairo_get_fill_rule(scratchCr) ||
      cairo_get_tolerance(canvas) != cairo_get_tolerance(scratchCr) ||
      cairo_get_miter_limit(canvas) != cairo_get_miter_limit(scratchCr) || cairo_get_dash_count(canvas) != 0)
    return false;
  cairo_matrix_t m;
  cairo_get_matrix(canvas, &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
  double x0, y0, x1, y1;
  cairo_clip_extents(canvas, &x0, &y0, &x1, &y1);
  return x0 <= 0 && y0 <= 0 && x1 * scale >= width - 0.5 && y1 * scale >= height - 0.5;
}

void make_key(std::string& key, const ShapeCall& call, int width, int height, double scale) {
  const DrawAttributes& a = attributes();
  const int head[] = {call.kind, call.filled, a.lineThickness, a.lineStyle, width, height, call.count};
  key.assign(reinterpret_cast<const char*>(head), sizeof head);
  key.append(reinterpret_cast<const char*>(&scale), sizeof scale);
  key.append(reinterpret_cast<const char*>(call.params), sizeof(int) * size_t(call.count));
}

// The end of the run of bytes equal to row[x] that starts at x, at most `end`: eight bytes a
// step, since most of a shape's box is empty or inside it.
int run_end(const unsigned char* row, int x, int end) {
  const uint64_t same = row[x] * 0x0101010101010101ULL;
  for (uint64_t eight; x + 8 <= end; x += 8) {
    std::memcpy(&eight, row + x, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (uint64_t differ = eight ^ same)
      return x + __builtin_ctzll(differ) / 8;  // the first byte that differs
#else
    if (eight != same) break;
#endif
  }
  while (x < end && row[x] == (same & 0xFF)) ++x;
  return x;
}

// Rasterises the call into the scratch mask with cairo and reads its pixels back as spans,
// leaving the mask all zero again. False when its pixels are not all of one coverage (they
// always are without antialiasing) or the shape is too large to keep.
bool rasterise(const ShapeCall& call, int width, int height, double scale, Kept& out) {
  cairo_t* cr = scratch(width, height, scale);
  if (!cr) return false;
  call.path(cr, call.params, call.count);
  set_line_style(cr);
  path_changed_pixels(cr, out.box);
  // The device pixels the path can reach, a device pixel to spare, within the canvas.
  int x0 = std::max(0, static_cast<int>(std::floor(out.box[0] * scale)) - 1);
  int y0 = std::max(0, static_cast<int>(std::floor(out.box[1] * scale)) - 1);
  int x1 = std::min(width - 1, static_cast<int>(std::ceil((out.box[2] + 1) * scale)));
  int y1 = std::min(height - 1, static_cast<int>(std::ceil((out.box[3] + 1) * scale)));
  if (x0 > x1 || y0 > y1) {  // wholly outside the canvas
    cairo_new_path(cr);
    return true;
  }
  if (long(x1 - x0 + 1) * (y1 - y0 + 1) > kMostPixels) {
    cairo_new_path(cr);
    return false;
  }
  cairo_surface_t* surface = gScratch.surface;
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  bool binary = true;
  if (call.filled) {
    cairo_fill_preserve(cr);
    cairo_surface_flush(surface);
    for (int y = y0; y <= y1; ++y) {
      unsigned char* row = data + size_t(y) * stride;
      for (int x = x0, end; x <= x1; x = end) {
        end = run_end(row, x, x1 + 1);
        if (row[x] == 255)
          std::memset(row + x, kFillMark, size_t(end - x));
        else if (row[x])
          binary = false;
      }
    }
    cairo_surface_mark_dirty_rectangle(surface, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  }
  cairo_stroke(cr);
  cairo_surface_flush(surface);
  out.top = y0;
  out.left = x0;
  out.right = x1;
  out.counts.assign(size_t(y1) - y0 + 1, 0);
  for (int y = y0; y <= y1; ++y) {
    unsigned char* row = data + size_t(y) * stride;
    int count = 0;
    for (int x = x0, end; x <= x1; x = end) {
      unsigned char v = row[x];
      end = run_end(row, x, x1 + 1);
      if (!v) continue;
      if (v != 255 && v != kFillMark) binary = false;
      out.spans.push_back(Span{uint16_t(x), uint16_t(end - 1), uint16_t(v == 255)});
      ++count;
    }
    if (count > 255) binary = false;
    out.counts[size_t(y - y0)] = uint8_t(std::min(count, 255));
    std::memset(row + x0, 0, size_t(x1) - x0 + 1);
  }
  cairo_surface_mark_dirty_rectangle(surface, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  return binary;
}

size_t size_of(const std::string& key, const Kept& kept) {
  return key.size() + kept.counts.size() + kept.spans.size() * sizeof(Span) + 2 * sizeof(Kept);
}

// Pixels from..to (not included) get one value, four a step where SSE2 is there.
void fill_span(uint32_t* from, uint32_t* to, uint32_t value) {
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(static_cast<int>(value));
  for (; to - from >= 4; from += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(from), four);
#endif
  for (; from < to; ++from) *from = value;
}

// Tells kept shapes apart for as long as they are kept: their address, and
// how many times the kept shapes started afresh.
uint64_t kept_id(const Kept* kept) {
  return gKeptGeneration * 0x9e3779b97f4a7c15ULL ^ reinterpret_cast<uintptr_t>(kept);
}
}  // namespace

void paint_kept_shape(cairo_surface_t* surface, const KeptShape& kept, uint32_t fill, uint32_t line,
                      const int clip[4]) {
  if (kept.spans.empty()) return;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const uint32_t colour[2] = {fill, line};
  const Span* span = kept.spans.data();
  for (size_t r = 0; r < kept.counts.size(); span += kept.counts[r], ++r) {
    int y = kept.top + static_cast<int>(r);
    if (y < clip[1] || y > clip[3]) continue;
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int i = 0; i < kept.counts[r]; ++i) {
      int x0 = std::max<int>(span[i].x0, clip[0]), x1 = std::min<int>(span[i].x1, clip[2]);
      if (x0 <= x1) fill_span(row + x0, row + x1 + 1, colour[span[i].line]);
    }
  }
  cairo_surface_mark_dirty_rectangle(surface, kept.left, kept.top, kept.right - kept.left + 1,
                                     static_cast<int>(kept.counts.size()));
}

namespace {
// The call's kept spans, made first if needed, or null when it must go through cairo (`cr` is
// the canvas's context, which must be in its plain state). *id tells kept shapes apart for as
// long as they are kept.
std::shared_ptr<const Kept> find_or_make(const ShapeCall& call, cairo_t* cr, uint64_t* id) {
  cairo_surface_t* surface = canvas().dc->surface;
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  double scale = 1, unused = 1;
  cairo_surface_get_device_scale(surface, &scale, &unused);
  if (width > kWidestCanvas || height > kWidestCanvas) return nullptr;
  cairo_t* scratchCr = scratch(width, height, scale);
  if (!scratchCr || !plain(cr, scratchCr, width, height, scale)) return nullptr;

  make_key(gKey, call, width, height, scale);
  auto found = gKept.find(gKey);
  if (found != gKept.end()) {
    *id = kept_id(found->second.get());
    return found->second;
  }
  auto made = std::make_shared<Kept>();
  if (!rasterise(call, width, height, scale, *made)) return nullptr;
  size_t size = size_of(gKey, *made);
  if (size > kKeptBytes / 8) {
    *id = ++gUnkeptCount * 0xff51afd7ed558ccdULL;  // drawn from the spans this once, not kept
    return made;
  }
  if (gKeptSize + size > kKeptBytes) forget_kept();
  gKeptSize += size;
  gKept.emplace(gKey, made);
  *id = kept_id(made.get());
  return made;
}
}  // namespace

bool draw_kept_shape(const ShapeCall& call) {
  if (!gKeepOn) return false;
  uint64_t id = 0;
  std::shared_ptr<const Kept> kept = find_or_make(call, canvas_cr(), &id);
  if (!kept) return false;
  const int whole[4] = {0, 0, INT32_MAX, INT32_MAX};
  paint_kept_shape(canvas().dc->surface, *kept, opaque_pixel(attributes().fillColor),
                   opaque_pixel(attributes().lineColor), whole);
  canvas_changed(kept->box[0], kept->box[1], kept->box[2], kept->box[3]);
  return true;
}

bool hold_kept_shape(const ShapeCall& call) {
  if (!gKeepOn) return false;
  uint64_t id = 0;
  std::shared_ptr<const Kept> kept = find_or_make(call, canvas().dc->cr, &id);
  if (!kept) return false;
  hold_shape(kept, id, opaque_pixel(attributes().fillColor), opaque_pixel(attributes().lineColor), kept->box);
  return true;
}

void kept_shape_extent(const KeptShape& shape, int box[4]) {
  box[0] = shape.left;
  box[1] = shape.top;
  box[2] = shape.right;
  box[3] = shape.top + static_cast<int>(shape.counts.size()) - 1;
}

void keep_shapes(bool on) {
  gKeepOn = on;
  forget_kept();
}
}  // namespace core
