#pragma once
// Internal to the platform layer: a device context is a cairo surface with a world transform.
#include <cairo.h>

#include "graphics.h"

struct DeviceContext {
  cairo_surface_t* surface = nullptr;  // ARGB32, premultiplied; null for an empty image
  cairo_t* cr = nullptr;               // drawing context on surface, kept for reuse
  XFORM transform{1, 0, 0, 1, 0, 0};
  int graphicsMode = GM_ADVANCED;  // the kit's images are always in the advanced mode
};

namespace core {
// A context with a fresh, all-zero surface of the given size (no surface for an empty size).
DeviceContext* make_dc(int width, int height);
// Gives `dc` a new surface (taking ownership of it), dropping the old one.
void replace_surface(DeviceContext* dc, cairo_surface_t* surface);
void free_dc(DeviceContext* dc);
int dc_width(const DeviceContext* dc);
int dc_height(const DeviceContext* dc);
}  // namespace core
