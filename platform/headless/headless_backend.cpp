// The backend with no window. It opens nothing and shows nothing: the canvas stays in memory
// for tests and tools to read (platform::pixel, platform::save_png), input comes from
// platform::push_mouse and platform::set_key, and waits return at once.
// Depends on nothing beyond the shared core.
#include "core/backend.h"

namespace {
void open(int, int) {}
void close() {}
unsigned char* framebuffer(int, int, int*) { return nullptr; }
void present(cairo_surface_t*) {}
void poll() {}
void wait(int) {}
}  // namespace

namespace core {
const Backend headless_backend = {"headless", open, close, framebuffer, present, poll, wait, false, nullptr};
}
