#pragma once
// A backend is where the canvas's pixels go and where input comes from. The drawing core is
// shared; a backend is chosen by name at run time from a small table.
#include <cairo.h>

namespace core {

struct Backend {
  const char* name;
  // Opens the window, or replaces the open one, with a width x height client area. A backend
  // that cannot open a window says why on stderr and ends the process with a non-zero status.
  void (*open)(int width, int height);
  void (*close)();
  // The open window's own pixels, when they have the canvas's byte layout and size: the canvas
  // then draws straight into them and a present copies nothing. Null otherwise.
  unsigned char* (*framebuffer)(int width, int height, int* pitch);
  // Shows the canvas.
  void (*present)(cairo_surface_t* canvas);
  // Feeds pending input into the core (push_mouse, set_key) without waiting.
  void (*poll)();
  // Waits up to ms milliseconds for input, feeding what arrives; returns at once when input came.
  void (*wait)(int ms);
  // A real window: presents are held to at most 60 a second, as a display would, and waits
  // really wait. Without one, time only passes as the caller steps it.
  bool windowed;
  // Where the system can be asked which keys are down right now (X11): fills down[vk] for every
  // keyboard key and returns true. Null, or false, where only key events tell (Wayland, headless).
  bool (*read_keys)(bool down[256]);
};

extern const Backend sdl_backend;
extern const Backend headless_backend;
const Backend& backend();

// Milliseconds from an arbitrary start, monotonic.
double now_ms();
}  // namespace core
