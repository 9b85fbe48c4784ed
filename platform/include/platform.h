#pragma once
// The platform layer's own interface, for tests and tools: choosing a backend, pushing input
// as a backend would, and reading the canvas back. The game itself never includes this.
#include <cstddef>
#include <string>
#include "winshim.h"

namespace platform {

// Chooses the backend that the next initgraph opens: "sdl" (a real window, the default) or
// "headless" (no window; input comes from the calls below). Returns false for an unknown name.
bool use_backend(const char* name);
const char* backend_name();

// Input, pushed as a backend pushes it (the same calls as core/backend.h's feeds).
void push_mouse(UINT message, int x, int y, int wheel = 0);
void set_key(int vk, bool down);
void release_all_keys();
size_t mouse_queue_size();

// Called when the layer would wait for input in the headless backend (GetMouseMsg on an empty
// queue): a test can queue messages from it. Without a hook, or when the hook queues nothing,
// GetMouseMsg answers with a move to the last pointer position instead of waiting forever.
void set_headless_idle_hook(void (*hook)());

// The canvas.
int canvas_width();
int canvas_height();
COLORREF pixel(int x, int y);  // 0x00BBGGRR; 0 outside the canvas
bool save_png(const char* utf8Path);
int present_count();  // frames shown since the program started

// The game's text is GBK bytes; this gives it as UTF-8 (U+FFFD for what is not GBK).
std::string gbk_to_utf8(const std::string& gbk);
}  // namespace platform
