// A template for a new backend: copy this file to platform/<name>/<name>_backend.cpp, fill in
// each member, name the table (declare it in core/backend.h, list it in core/backends.cpp) and
// add the file to PLATFORM_BACKEND_SOURCES in CMakeLists.txt. As it stands it opens nothing and
// shows nothing; it is compiled so that it keeps up with backend.h, and listed nowhere, so no
// program can choose it. docs/BACKENDS.md has the steps and the rules.
// Implements: every member of core::Backend, each with an empty body that says what belongs in it.
// Limits: shows no window and reads no input.
// Depends on nothing beyond the shared core (a real backend names its library here, and links
// it to glossavo_platform in CMakeLists.txt).
#include "core/backend.h"

namespace {

// Open a window whose client area is width x height game pixels, or replace the open one (the
// core calls open again for every initgraph, without close in between). When the window has
// more device pixels than game pixels (a HiDPI desktop), say so with core::set_window_scale:
// the canvas is then drawn at that scale. When no window can be had, print why on stderr and
// end the process with a non-zero status: the game has no way to go on without one.
void open(int /*width*/, int /*height*/) {}

// Close the window; the core calls it from closegraph and before another backend is chosen.
void close() {}

// Return the window's own pixels when they are 32-bit 0xAARRGGBB words, width x height device
// pixels, rows pitch bytes apart; the canvas then draws straight into them. Return null to have
// the canvas keep pixels of its own, handed to present instead. If these pixels can go away
// while the window stays (a resize), call core::detach_canvas first.
unsigned char* framebuffer(int /*width*/, int /*height*/, int* /*pitch*/) { return nullptr; }

// Show the canvas (a cairo ARGB32 image surface, already flushed) in the window. Only `changed`
// (rectangles of device pixels) differs from the last present: when the canvas is the
// framebuffer, tell the window system just those; otherwise copy just those.
void present(cairo_surface_t* /*canvas*/, const std::vector<core::ChangedRect>& /*changed*/) {}

// Feed every pending event into the core without waiting:
//   a pointer move or button   core::push_mouse(WM_MOUSEMOVE or WM_LBUTTONDOWN..., x, y)
//                              in game pixels (divide by the window scale);
//   the wheel                  core::push_mouse(WM_MOUSEWHEEL, x, y, 120 per notch);
//   a key                      core::set_key(virtual-key number, down);
//   the window lost the focus  core::release_all_keys();
//   a close request            end the process with status 0, as the Windows kit does.
void poll() {}

// Wait up to ms milliseconds for an event, feed it and whatever else is pending, and return as
// soon as something came. A backend without time (reallyWaits false below) returns at once.
void wait(double /*ms*/) {}

// Ask the system which keys are down now, where it can tell (X11 can); returning false, or
// leaving the member null, makes the core rely on the key events from poll.
bool read_keys(bool /*down*/[256]) { return false; }

[[maybe_unused]] const core::Backend kTemplate = {
    "template",
    open,
    close,
    framebuffer,
    present,
    poll,
    wait,
    /*pacesPresents=*/false,  // true for a real display: the core then holds presents to 60 a second
    /*reallyWaits=*/false,    // true when wait lets time pass; Sleep and GetMouseMsg then wait on it
    read_keys};
}  // namespace
