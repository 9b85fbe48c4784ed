#pragma once
// Internal to the platform layer: the window's canvas, the drawing attributes in force and the
// presenting of frames. Shared by every backend.
#include <cairo.h>

#include "graphics.h"

namespace core {

struct DrawAttributes {
  COLORREF lineColor;
  COLORREF fillColor;
  COLORREF textColor;
  COLORREF bkColor;
  int bkMode;
  int lineStyle;
  int lineThickness;
  LOGFONTA font;
};

DrawAttributes& attributes();
IMAGE& canvas();
// The canvas's drawing context, reset to the plain state the shape calls expect.
cairo_t* canvas_cr();

void set_source(cairo_t* cr, COLORREF color);
// Called after every drawing on the canvas: outside batch mode the window catches up by itself.
void canvas_changed();
// The same, for drawing that touched only the pixels x0..x1, y0..y1 (none when x0 > x1).
void canvas_changed(int x0, int y0, int x1, int y1);
// Moves the canvas's pixels out of the window's framebuffer into memory of its own: the backend
// calls it before the framebuffer goes away.
void detach_canvas();
// Lets the backend take pending input and, outside batch mode, show what was drawn.
void pump();
}  // namespace core
