#pragma once
// Internal to the platform layer: outlined shapes (ellipses, polygons, round rectangles, circles)
// kept as the rows of device pixels their fill and outline cover. The first call with given
// parameters is rasterised by cairo, exactly as on the canvas, into a scratch coverage mask; its
// pixels are kept as spans, and every later identical call writes them straight into the canvas
// in the colours then in force. With aliased shapes and opaque colours a pixel is either the
// outline's colour, the fill's or untouched, so the spans give exactly cairo's pixels.
#include <cairo.h>

#include <cstdint>

namespace core {

// One shape call: `path` makes its path on a cairo context in the canvas's coordinates (game
// pixels) from params[0..count); `kind` tells the path makers apart.
struct ShapeCall {
  int kind;
  const int* params;
  int count;
  bool filled;  // filled in the fill colour, then outlined; otherwise outlined only
  void (*path)(cairo_t* cr, const int* params, int count);
};

// Draws the call from its kept spans, making them first if needed. False when it cannot be
// drawn so (the canvas's context not in its plain state, a shape too large to keep): the caller
// then draws it through cairo.
bool draw_kept_shape(const ShapeCall& call);
// The same, held until the frame's present (held_frame.h) instead of drawn at once.
bool hold_kept_shape(const ShapeCall& call);

// Kept spans, for the held frame: their device box, and drawn in two pixel values within clip
// (device pixels, inclusive).
struct KeptShape;
void kept_shape_extent(const KeptShape& shape, int box[4]);
void paint_kept_shape(cairo_surface_t* surface, const KeptShape& shape, uint32_t fill, uint32_t line,
                      const int clip[4]);

// The pen in force on cr: width, ends and joins (shapes.cpp).
void set_line_style(cairo_t* cr);
// The pixels cr's path can reach when filled and outlined, with a pixel to spare (shapes.cpp).
void path_changed_pixels(cairo_t* cr, int box[4]);

// For tests and measurements: with false every shape goes through cairo and nothing is kept.
void keep_shapes(bool on);
}  // namespace core
