// The button registry: a fixed table scanned in slot order. Slot i has handle i + 1.
#include <cstring>

#include "easyxex.h"

BUTTON_INFO buttonData[BUTTON_SLOTS];
POINT mouse;

namespace {
bool valid(int handle) { return handle >= 1 && handle <= BUTTON_SLOTS; }
BUTTON_INFO& slot(int handle) { return buttonData[handle - 1]; }
}  // namespace

int add_button(GAME_STATE state, int command, const char* text, int x, int y, int w, int h) {
  for (int i = 0; i < BUTTON_SLOTS; ++i) {
    BUTTON_INFO& b = buttonData[i];
    if (b.state != STATE_FREE) continue;
    b.state = state;
    b.command = command;
    // Zero-padded like a plain strncpy, but the last byte always stays the terminator.
    std::memset(b.text, 0, sizeof b.text);
    if (text) std::strncpy(b.text, text, sizeof b.text - 1);
    // Wrapping 32-bit sums, as the fields hold them, without signed overflow.
    b.rect = RECT{x, y, LONG(uint32_t(x) + uint32_t(w)), LONG(uint32_t(y) + uint32_t(h))};
    b.visible = true;
    return i + 1;
  }
  return 0;
}

int button_count(GAME_STATE state) {
  int count = 0;
  for (const BUTTON_INFO& b : buttonData) count += b.state == state;
  return count;
}

int button_index(GAME_STATE state, int n) {
  int seen = 0;
  for (int i = 0; i < BUTTON_SLOTS; ++i) {
    if (buttonData[i].state != state) continue;
    if (seen == n) return i + 1;
    ++seen;
  }
  return 0;
}

BUTTON_INFO* button_info(int handle) { return valid(handle) ? &slot(handle) : nullptr; }

int button_command(int handle) { return valid(handle) ? slot(handle).command : 0; }

const char* button_text(int handle) { return valid(handle) ? slot(handle).text : ""; }

RECT button_bounds(int handle) { return valid(handle) ? slot(handle).rect : RECT{0, 0, 0, 0}; }

void show_button(int handle, bool visible) {
  if (valid(handle)) slot(handle).visible = visible;
}

bool button_visible(int handle) { return valid(handle) && slot(handle).visible; }

int hit_button(GAME_STATE state) {
  for (int i = 0; i < BUTTON_SLOTS; ++i) {
    const BUTTON_INFO& b = buttonData[i];
    if (b.state == state && b.visible && PtInRect(&b.rect, mouse)) return i + 1;
  }
  return 0;
}
