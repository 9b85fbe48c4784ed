#pragma once
// Internal to the platform layer: the mouse queue and the key state, as the kit's input calls
// (kit_input.cpp) and the canvas use them. Backends feed input through the calls in backend.h.
#include "graphics.h"

namespace core {
// Empties the mouse queue without reading input: a new window starts with no messages of the old.
void clear_mouse_queue();
// Takes the oldest queued message; false when none is queued.
bool take_mouse_message(MOUSEMSG* message);
bool mouse_queue_empty();
// A move to where the pointer is, with the buttons and keys held now.
MOUSEMSG pointer_move();
// Whether a key (a virtual-key number; Shift, Ctrl and Alt for either of their pair) is held,
// asking the backend for the keyboard's state when the last answer is stale.
bool key_down(int vk);
// The keyboard's state last asked of the backend is stale: the game presented, opened a window,
// waited or read the mouse. The next key read asks again.
void key_state_expired();
}  // namespace core
