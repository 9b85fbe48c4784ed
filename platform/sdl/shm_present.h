#pragma once
// X11: the window's pixels in a shared-memory image of our own, sent on a connection of our own
// with a completion event instead of a round trip after each put.
#include <X11/Xlib.h>

#include <vector>

#include "core/frame_diff.h"

namespace shmpresent {

// Pixels the canvas can draw into, with cairo's byte layout.
struct Pixels {
  unsigned char* data = nullptr;
  int pitch = 0;
};

// Makes a width x height image for the X window on the display named like SDL's; no pixels when
// the server or the window cannot take it (no MIT-SHM, another pixel layout): the caller then
// keeps to SDL's window surface. Replaces any image made before.
Pixels open(Window window, int width, int height);
// Lets the image go (waiting for a put still in flight first).
void close();
// The image's pixels, or none.
Pixels pixels();
// Sends the rectangles of the image to the window, once the last put is done (wait_for_put).
// Returns at once: the X server reads the pixels afterwards, and drawing into them must
// wait_for_put first.
void put(const std::vector<core::ChangedRect>& rects);
// Waits until the X server has read the pixels of the last put (at once when it has). False
// when it was given up on after two seconds: the window may then show anything.
bool wait_for_put();
}  // namespace shmpresent
