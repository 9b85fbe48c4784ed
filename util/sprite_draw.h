#pragma once
// Sprite drawing with world transforms, and the small matrix helpers it is built from.
// Both routines draw into the window's canvas, whatever image is being worked on.
#include "graphics.h"

// Draws the source rectangle of `image`, stretched to |w| x |h|, so that its point (ax, ay),
// measured from the drawn rectangle's top-left corner, lands on (x, y); mirrored about that
// point when w or h is negative, then turned clockwise by `degrees` about it.
void rotate_draw(IMAGE& image, int ax, int ay, int x, int y, int w, int h, int srcX, int srcY, int srcW,
                 int srcH, float degrees);

// Blits the source rectangle stretched to |w| x |h| with constant opacity on top of the
// per-pixel alpha; a negative w (h) mirrors it so that it covers x - |w| to x (y - |h| to y).
void draw_image(IMAGE& image, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH,
                unsigned char opacity);

// translate, rotate and scale append their matrix after m (m = m, then the new one); identity
// resets m; getmat reads a device context's world transform and setmat replaces it with m.
void identity(XFORM& m);
void translate(XFORM& m, float dx, float dy);
void rotate(XFORM& m, double degrees);
void scale(XFORM& m, float sx, float sy);
XFORM getmat(HDC hdc);
void setmat(HDC hdc, XFORM& m);
