#pragma once
// Internal to the platform layer: the call that runs a test's idle hook while the headless
// backend waits on an empty mouse queue.
#include "winshim.h"

namespace core {
void headless_idle();  // runs the test's idle hook, if any
// Empties the mouse queue without reading input: a new window starts with no messages of the old.
void clear_mouse_queue();
}
