#pragma once
// X11: whether the keyboard is the game's. Keys are read from the X server's record of which keys
// are down, whoever has the focus; they count only while one of the game's windows holds the
// keyboard focus, or while the focus passes from one of its windows to the next (the old one
// destroyed, the new one not yet focused). Keys typed into another program stay there.
#include <SDL.h>
#include <X11/Xlib.h>

namespace sdlfocus {

// A new game window (not yet mapped): if the keyboard was the game's, it stays so until the new
// window is focused or the focus is plainly elsewhere. The first window of a run starts the same
// way: the person just started the game.
void window_opened(SDL_Window* window);
// A focus event from the X server (FocusIn, FocusOut), for any window: only the current game
// window's count.
void note_event(const XEvent& event);
// Notes the focus events that Xlib has read and queued but SDL has not yet handled: those that
// came along with the reply to a key-state question happened before the keys were read.
void note_queued(Display* display);
// True while keys pressed count for the game.
bool keys_count();

}  // namespace sdlfocus
