#pragma once
// On X11, the game's windows come and go at every scene change, and other clients can close or
// destroy them at any moment. These keep track of every window of ours so that a late X error
// about one we destroyed is ignored, and a close request or destruction from outside ends the
// program quietly, whichever of our windows it names.
#include <SDL.h>

namespace x11 {

// Call once a window is made; does nothing unless SDL's video driver is X11. The first call
// installs the X error handler and asks SDL to pass every X event on (SDL_SYSWMEVENT).
void window_opened(SDL_Window* window);
// Call before destroying a window: errors about it are from then on expected and ignored.
void window_closing(SDL_Window* window);
// True for an X event that asks a window of ours to close (WM_DELETE_WINDOW), or says that our
// current window was destroyed by someone else.
bool ends_program(const SDL_SysWMmsg* message);

}  // namespace x11
