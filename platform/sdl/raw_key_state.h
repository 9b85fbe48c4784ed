#pragma once
// The keyboard's state as followed from raw key events: a bit per X key code, as XQueryKeymap
// lays them out. Events can be missed (before the events were selected, or while the game had
// no window), so the state goes stale at times and is then taken once from the server.
namespace sdlkeys {

struct RawKeyState {
  char keys[32] = {};  // bit code % 8 of byte code / 8: key `code` is down
  bool stale = true;   // take the keyboard's state from the server before the next read
};

// A raw press or release of X key code `code`.
void note_raw_key(RawKeyState& state, int code, bool pressed);
// The keyboard's state as the server gave it (XQueryKeymap's 32 bytes); no longer stale.
void take_keymap(RawKeyState& state, const char keys[32]);
bool raw_key_down(const RawKeyState& state, int code);

}  // namespace sdlkeys
