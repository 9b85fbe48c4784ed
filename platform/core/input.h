#pragma once
// Internal to the platform layer: what the core does to the mouse queue itself. Backends feed
// input through the calls in backend.h.
#include "winshim.h"

namespace core {
// Empties the mouse queue without reading input: a new window starts with no messages of the old.
void clear_mouse_queue();
}  // namespace core
