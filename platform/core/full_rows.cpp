// Full-width rows held back until something else needs the canvas; see full_rows.h.
#include "full_rows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas.h"
#include "damage.h"
#include "device.h"
#include "held_frame.h"

namespace core {

namespace {
constexpr int64_t kNotHeld = -1;  // no pixel value

struct HeldRows {
  cairo_surface_t* surface = nullptr;  // the canvas the rows belong to
  std::vector<int64_t> color;          // per row: the pixel value it is to get, or kNotHeld
  int first = 0, last = -1;            // the rows held, when first <= last
};

HeldRows gHeld;
}  // namespace

void hold_full_rows(int y0, int y1, uint32_t value) {
  cairo_surface_t* surface = canvas().dc->surface;
  int height = canvas().getheight();
  if (y0 < 0) y0 = 0;
  if (y1 > height - 1) y1 = height - 1;
  if (y0 > y1) return;
  if (gHeld.surface != surface) {
    settle_full_rows();
    gHeld.surface = surface;
  }
  if (gHeld.color.size() != size_t(height)) {
    settle_full_rows();
    gHeld.color.assign(height, kNotHeld);
  }
  if (gHeld.first > gHeld.last) {
    gHeld.first = y0;
    gHeld.last = y1;
  } else {
    if (y0 < gHeld.first) gHeld.first = y0;
    if (y1 > gHeld.last) gHeld.last = y1;
  }
  for (int y = y0; y <= y1; ++y) gHeld.color[y] = value;
}

void settle_full_rows() {
  await_present();  // the window server may still be reading the pixels
  draw_held_calls();
  if (gHeld.first > gHeld.last) return;
  int first = gHeld.first, last = gHeld.last;
  gHeld.first = 0;
  gHeld.last = -1;
  // Rows held for a canvas that has since been replaced are dropped with it.
  IMAGE& image = canvas();
  if (!image.dc || image.dc->surface != gHeld.surface) {
    gHeld.color.assign(gHeld.color.size(), kNotHeld);
    return;
  }
  cairo_surface_flush(gHeld.surface);
  unsigned char* data = cairo_image_surface_get_data(gHeld.surface);
  int stride = cairo_image_surface_get_stride(gHeld.surface);
  for (int y = first; y <= last; ++y) {
    if (gHeld.color[y] != kNotHeld)
      paint_full_row(reinterpret_cast<uint32_t*>(data + size_t(y) * stride), y,
                     static_cast<uint32_t>(gHeld.color[y]));
    gHeld.color[y] = kNotHeld;
  }
  cairo_surface_mark_dirty_rectangle(gHeld.surface, 0, first, image.getwidth(), last - first + 1);
}
}  // namespace core
