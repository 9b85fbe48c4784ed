#pragma once
// X11: which keys are down, followed from XInput 2's raw key events on a connection of our own,
// so that reading the keys asks the X server nothing. Raw events come from the root window
// whichever window has the focus; whether the keys count for the game is sdlfocus's to say.
namespace rawkeys {

// The keyboard's state as followed from raw key events: a bit per X key code, as XQueryKeymap
// lays them out. Events can be missed (before the events were selected, or while the game had
// no window), so the state goes stale at times and is then taken once from the server.
struct RawKeyState {
  char keys[32] = {};  // bit code % 8 of byte code / 8: key `code` is down
  bool stale = true;   // take the keyboard's state from the server before the next read
};
// A raw press or release of X key code `code`.
void note_raw_key(RawKeyState& state, int code, bool pressed);
// The keyboard's state as the server gave it (XQueryKeymap's 32 bytes); no longer stale.
void take_keymap(RawKeyState& state, const char keys[32]);
bool raw_key_down(const RawKeyState& state, int code);

// Starts following the keys (once): false where the server has no XInput 2.0 or later, and the
// keys are then asked of the server at each read.
bool start();
// The keyboard may have changed unseen (a new window, the focus back): the next read takes the
// keyboard's state once from the server, then follows the events again.
void resync();
// The keys down now, by X key code as XQueryKeymap lays them out. False where not started.
bool read(char keys[32]);

}  // namespace rawkeys
