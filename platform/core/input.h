#pragma once
// Internal to the platform layer: what the core does to the mouse queue itself. Backends feed
// input through the calls in backend.h.
#include "winshim.h"

namespace core {
// Empties the mouse queue without reading input: a new window starts with no messages of the old.
void clear_mouse_queue();
// The keyboard's state last asked of the backend is stale: the game presented, opened a window,
// waited or read the mouse. The next key read asks again.
void key_state_expired();
}  // namespace core
