#pragma once
// X11: whether Xlib holds requests that have not gone to the server yet. XFlush also reads the
// connection for events (two reads of the socket, however little there is to send); a wait
// that flushes only when something is held saves those reads at every sleep.
#include <X11/Xlib.h>

namespace x11 {
bool output_held(Display* display);
}  // namespace x11
