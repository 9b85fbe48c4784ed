#pragma once
// X11: which keys are down, followed from XInput 2's raw key events on a connection of our own,
// so that reading the keys asks the X server nothing. Raw events come from the root window
// whichever window has the focus; whether the keys count for the game is sdlfocus's to say.
namespace rawkeys {

// Starts following the keys (once): false where the server has no XInput 2.0 or later, and the
// keys are then asked of the server at each read.
bool start();
// The keyboard may have changed unseen (a new window, the focus back): the next read takes the
// keyboard's state once from the server, then follows the events again.
void resync();
// The keys down now, by X key code as XQueryKeymap lays them out. False where not started.
bool read(char keys[32]);

}  // namespace rawkeys
