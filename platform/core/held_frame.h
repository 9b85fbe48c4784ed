#pragma once
// Internal to the platform layer: a frame drawn only where it differs from the last one.
//
// While a batch of drawing goes to an unscaled canvas, the calls whose pixels the kit writes
// itself (full-width rows, filled rectangles, text through its mask, kept shapes) are held until
// the present instead of drawn at once. At the present each 64-pixel row segment gets a
// signature of the held calls that reach it, in their order. A segment that a full-width row
// overwrote in this frame, and whose calls since are the same as in the last frame, already
// holds this frame's pixels: the calls are drawn only into the segments that differ. (A sky that
// stands still, a sun, a title and a button cost nothing while nothing crosses them.)
//
// Anything else that touches the canvas (another kind of drawing, a read, a new canvas) first
// draws every held call in order, and the rest of that frame is drawn at once; the frame after
// it draws all it holds. The pixels are always exactly those of drawing every call at once.
#include <cairo.h>

#include <cstdint>
#include <memory>

namespace core {
struct KeptShape;

// A drawing call may be held now rather than drawn.
bool holding_calls();
// Rows y0..y1 across the whole canvas in one pixel value.
void hold_rows(int y0, int y1, uint32_t value);
// Pixels x0..x1, y0..y1 (inclusive) in one pixel value.
void hold_fill(int x0, int y0, int x1, int y1, uint32_t value);
// Text: the background box (left, top, right, bottom) in the pixel value `background` when it is
// not empty, then the colour `colour` (a COLORREF) through `mask` (null for none; referenced
// until drawn) with its top-left at x, y. maskId tells masks apart across frames. changed[4] is
// the box the canvas is told changed.
void hold_text(cairo_surface_t* mask, uint64_t maskId, int x, int y, uint32_t colour,
               const int background_box[4], uint32_t background, const int changed[4]);
// A kept shape's spans in the fill and outline pixel values; changed[4] as above.
void hold_shape(std::shared_ptr<const KeptShape> shape, uint64_t shapeId, uint32_t fill, uint32_t line,
                const int changed[4]);

// Something needs the canvas as drawn so far: every held call is drawn, in order, and the rest
// of the frame is drawn at once.
void draw_held_calls();
// The frame is complete (a present): the held calls are drawn where the frame differs from the
// last one.
void finish_held_frame();
// The canvas was drawn on directly, or replaced: its pixels are no longer the last frame's.
void held_frame_unknown();

// For tests and measurements: with false every call is drawn at once.
void hold_calls(bool on);
}  // namespace core
