#pragma once
// Full screen for the windowed backend: F11 or Alt+Enter toggles it, and a window manager's own
// full-screen request (its menu, wmctrl, _NET_WM_STATE on X11; the compositor on Wayland) is
// followed the same way. In full screen the game's picture is drawn at the largest scale that
// fits the screen, centred, with black around it: the canvas is made at that scale (sharp text
// and shapes, as at a desktop scale), not a copy stretched afterwards. The wish outlives the
// window: the next scene's window opens full screen too, and leaving gives back a window of the
// scene's size centred where the last window was.
#include <SDL.h>

namespace sdlfull {

// Where the picture lies in the window: window coordinates per game pixel, and the window
// coordinates of the picture's top-left corner.
struct Placement {
  double scale = 1;
  int x = 0, y = 0;
};

// The scale and place that put a width x height picture as large as fits, centred, in a
// roomWidth x roomHeight area (rounded as the canvas rounds its device size).
Placement fit(int width, int height, int roomWidth, int roomHeight);

// True while the current window shows the picture full screen.
bool active();
// The picture's placement in the current full-screen window's coordinates (as mouse events
// give them).
Placement picture();

// A new window for a width x height scene, not yet shown, whose desktop scale is
// `windowedScale`. When full screen is wanted, sets the window up for it and returns the
// canvas's scale for the screen; otherwise returns windowedScale.
double window_opened(SDL_Window* window, int width, int height, double windowedScale);
// Before a window is replaced: where the next windowed window is centred. While full screen,
// the last windowed window's centre (true), since the full-screen window has the screen's.
bool windowed_centre(SDL_Point* centre);

// Key state as the backend reads it (X11: from the server), with the keys that do not count for
// the game's window (the keyboard is another program's) already up: F11, or Enter with Alt held,
// going down toggles full screen. The keys stay as they are for the game.
void note_keys(const bool down[256]);
// X11: true when no key was read for a while, so the backend reads them for F11 and Alt+Enter
// (the window takes no key events).
bool keys_due();
// A key event (Wayland, where the window takes them).
void note_key_event(const SDL_KeyboardEvent& key);
// A window event of the current window: the window manager's state and the window's size.
void note_window_event(const SDL_WindowEvent& event);
// An X event of ours: the window manager changing _NET_WM_STATE.
void note_x11_event(const SDL_SysWMmsg* message);

}  // namespace sdlfull
