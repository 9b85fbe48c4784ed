// The backend with no window. It opens nothing and shows nothing: the canvas stays in memory
// for tests and tools to read (platform::pixel, platform::save_png), input comes from
// platform::push_mouse and platform::set_key, and time only passes as the caller steps it:
// presents are not paced, Sleep returns at once, and GetMouseMsg on an empty queue runs the
// test's idle hook (which may queue messages), else answers with where the pointer is.
// Depends on nothing beyond the shared core.
#include "core/backend.h"
#include "platform.h"

namespace {
void (*gIdleHook)() = nullptr;

void open(int, int) {}
void close() {}
unsigned char* framebuffer(int, int, int*) { return nullptr; }
void present(cairo_surface_t*, const std::vector<core::ChangedRect>&) {}
void poll() {}
// Only GetMouseMsg on an empty queue calls it here (this backend does not really wait).
void wait(double) {
  if (gIdleHook) gIdleHook();
}

}  // namespace

extern const core::Backend core::kHeadlessBackend = {"headless",
                                                     open,
                                                     close,
                                                     framebuffer,
                                                     present,
                                                     poll,
                                                     wait,
                                                     /*pacesPresents=*/false,
                                                     /*reallyWaits=*/false,
                                                     /*read_keys=*/nullptr};

void platform::set_headless_idle_hook(void (*hook)()) { gIdleHook = hook; }
