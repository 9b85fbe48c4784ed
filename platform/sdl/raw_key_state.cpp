#include "raw_key_state.h"

#include <cstring>

namespace sdlkeys {

void note_raw_key(RawKeyState& state, int code, bool pressed) {
  if (code < 0 || code > 255) return;
  char bit = static_cast<char>(1 << (code % 8));
  if (pressed)
    state.keys[code / 8] = static_cast<char>(state.keys[code / 8] | bit);
  else
    state.keys[code / 8] = static_cast<char>(state.keys[code / 8] & ~bit);
}

void take_keymap(RawKeyState& state, const char keys[32]) {
  std::memcpy(state.keys, keys, sizeof state.keys);
  state.stale = false;
}

bool raw_key_down(const RawKeyState& state, int code) {
  return code >= 0 && code <= 255 && ((state.keys[code / 8] >> (code % 8)) & 1) != 0;
}

}  // namespace sdlkeys
