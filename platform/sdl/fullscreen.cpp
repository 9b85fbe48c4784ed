// Full screen for the windowed backend: the toggle keys, the window manager's requests, the
// picture's scale and place in a full-screen window, and presenting into it.
#include "fullscreen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/backend.h"
#include "core/canvas.h"
#include "desktop.h"
#include "sdl/keys.h"
#include "winshim.h"

namespace sdlfull {

namespace {

SDL_Window* gWindow = nullptr;  // the current window
int gWidth = 0, gHeight = 0;    // its scene's size in game pixels
double gWindowedScale = 1;      // its scale as a window on the desktop
bool gWanted = false;           // full screen is wanted: outlives the window
bool gActive = false;           // the current window shows the picture full screen
double gCanvasScale = 1;        // the canvas's device pixels per game pixel while active
SDL_Point gCentre{0, 0};        // the centre of the last window shown as a window
bool gHaveCentre = false;
// Where the window was last seen moving to. A window manager that makes the window full screen
// moves it (off with its frame, then into the screen's corner) in the moment it does so: a
// place newer than that moment is no place of the window's own.
SDL_Point gSeenCentre{0, 0};
double gSeenAt = -1e9;
bool gHaveSeen = false;
constexpr double kSettledMs = 300;
// X11: after a request of ours, the window manager's state may still say the opposite for a
// moment: until it agrees (or this time passes) what it says is no request of its own.
double gAwaitUntil = 0;
// After the window manager ends full screen, it restores a place of its own, which may not be
// where the last window was (the window may never have been shown as a window): until then, each
// move it makes is answered by putting the window back there.
double gPlaceBackUntil = 0;
bool gPlacedBack = false;     // put back once since then
bool gToggleWasDown = false;  // F11, or Alt+Enter, at the last key reading
double gLastKeyRead = -1e9;

bool on_x11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

// X11: whether the window manager has the window full screen (_NET_WM_STATE).
bool x11_wm_full_screen(Display* display, Window xwindow) {
  Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, xwindow, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    const long* atoms = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i) found = found || static_cast<Atom>(atoms[i]) == full;
  }
  if (data) XFree(data);
  return found;
}

// X11: a window of one size tells the window manager so (equal least and largest sizes), and a
// window manager then keeps a full-screen window at that size in the screen's corner. The bounds
// go while full screen; SDL puts them back with the window's size afterwards.
void x11_unbound_size(SDL_Window* window) {
  Window xwindow = 0;
  Display* display = desktop::x11_display(window, &xwindow);
  if (!display) return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  XGetWMNormalHints(display, xwindow, hints, &supplied);
  hints->flags &= ~(PMinSize | PMaxSize);
  XSetWMNormalHints(display, xwindow, hints);
  XFree(hints);
}

// Device pixels per window coordinate: 1 on X11, the output's scale on Wayland.
double pixel_ratio() { return on_x11() ? 1 : gWindowedScale; }

SDL_Rect screen_of(SDL_Window* window) {
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0)
    bounds = {0, 0, 0, 0};
  return bounds;
}

// The canvas's scale for a full-screen window of this size (window coordinates).
double canvas_scale_for(int windowWidth, int windowHeight) {
  return fit(gWidth, gHeight, windowWidth, windowHeight).scale * pixel_ratio();
}

void set_canvas_scale(double scale) {
  if (scale == gCanvasScale) return;
  gCanvasScale = scale;
  core::rescale_canvas(scale);
}

void remember_centre() {
  SDL_Point centre;
  if (gWindow && desktop::centre_of(gWindow, &centre)) {
    gCentre = centre;
    gHaveCentre = true;
  }
}

// Asks for full screen for the current window, shown or not yet.
void request_full_screen() {
  if (on_x11()) x11_unbound_size(gWindow);
  SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  Window xwindow = 0;
  Display* display = on_x11() ? desktop::x11_display(gWindow, &xwindow) : nullptr;
  if (display && !desktop::x11_window_manager(display)) {
    // Nobody to ask: the window covers the screen by itself (SDL leaves a full-screen window's
    // size to the window manager).
    SDL_Rect screen = screen_of(gWindow);
    XMoveResizeWindow(display, xwindow, screen.x, screen.y, static_cast<unsigned>(screen.w),
                      static_cast<unsigned>(screen.h));
    XFlush(display);
  }
  gAwaitUntil = core::now_ms() + 1000;
  gActive = true;
}

void enter() {
  if (!gWindow || gActive) return;
  gWanted = true;
  gPlaceBackUntil = 0;
  request_full_screen();
  // The screen's size is what the window manager will give; the window's own size corrects it.
  SDL_Rect screen = screen_of(gWindow);
  set_canvas_scale(canvas_scale_for(screen.w, screen.h));
}

// Leaves full screen. `placeBack`: the window is put back at the scene's size, centred where the
// last window was; a window manager that ended full screen itself restores a place of its own.
void leave(bool placeBack = true) {
  gWanted = false;
  if (!gWindow || !gActive) return;
  gActive = false;
  SDL_SetWindowFullscreen(gWindow, 0);
  gAwaitUntil = core::now_ms() + 1000;
  if (on_x11() && placeBack) {
    // The scene's own size at the desktop's scale, centred where the last window was.
    desktop::x11_size_and_place(gWindow, gWidth, gHeight, gHaveCentre ? &gCentre : nullptr);
  }
  if (on_x11() && !placeBack && gHaveCentre) {
    gPlaceBackUntil = core::now_ms() + 1000;
    gPlacedBack = false;
  }
  set_canvas_scale(gWindowedScale);
}

// The place the window was last seen at, if it stayed there a while.
void settle_seen_centre() {
  if (gHaveSeen && core::now_ms() - gSeenAt >= kSettledMs) {
    gCentre = gSeenCentre;
    gHaveCentre = true;
  }
  gHaveSeen = false;
}

void toggle() {
  if (gActive) {
    leave();
  } else {
    gHaveSeen = false;
    remember_centre();  // the window is where the player left it
    enter();
  }
}

// The client area's centre as the X server has it now: SDL keeps the last place asked for.
bool x11_centre_now(SDL_Point* centre) {
  Window xwindow = 0, child = 0;
  Display* display = desktop::x11_display(gWindow, &xwindow);
  int x = 0, y = 0, w = 0, h = 0;
  if (!display || !XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &x, &y, &child))
    return false;
  SDL_GetWindowSize(gWindow, &w, &h);
  *centre = SDL_Point{x + w / 2, y + h / 2};
  return true;
}

// While the window manager restores a window after ending full screen: a window away from where
// the last window was is put back there. The first time at the scene's size and the frame's
// place; openbox may take that place for the client area's (when it asked while the window was
// still unframed), so a window still off is then moved by what it is off by. True when it moved.
bool placed_back() {
  SDL_Point centre;
  if (core::now_ms() >= gPlaceBackUntil || !x11_centre_now(&centre)) return false;
  int dx = gCentre.x - centre.x, dy = gCentre.y - centre.y;
  if (std::abs(dx) <= 2 && std::abs(dy) <= 2) return false;
  if (!gPlacedBack) {
    desktop::x11_size_and_place(gWindow, gWidth, gHeight, &gCentre);
    gPlacedBack = true;
  } else {
    int x = 0, y = 0;
    SDL_GetWindowPosition(gWindow, &x, &y);
    SDL_SetWindowPosition(gWindow, x + dx, y + dy);
  }
  return true;
}
// Follows a full-screen state the window manager set: its request is honoured like the keys.
void follow(bool full) {
  if (full == gActive) return;
  if (full) {
    settle_seen_centre();
    enter();
  } else {
    leave(false);
  }
}
}  // namespace

Placement fit(int width, int height, int roomWidth, int roomHeight) {
  Placement p;
  if (width < 1 || height < 1 || roomWidth < 1 || roomHeight < 1) return p;
  p.scale = std::min(double(roomWidth) / width, double(roomHeight) / height);
  p.x = (roomWidth - core::device_pixels(width, p.scale)) / 2;
  p.y = (roomHeight - core::device_pixels(height, p.scale)) / 2;
  return p;
}

bool active() { return gActive; }

Placement picture() {
  int w = 0, h = 0;
  if (gWindow) SDL_GetWindowSize(gWindow, &w, &h);
  // As the canvas is drawn and placed, which may lag the window's size by a frame.
  Placement p;
  p.scale = gCanvasScale / pixel_ratio();
  p.x = (w - core::device_pixels(gWidth, p.scale)) / 2;
  p.y = (h - core::device_pixels(gHeight, p.scale)) / 2;
  return p;
}

double window_opened(SDL_Window* window, int width, int height, double windowedScale) {
  gWindow = window;
  gWidth = width;
  gHeight = height;
  gPlaceBackUntil = 0;
  gWindowedScale = windowedScale;
  gActive = false;
  if (!gWanted) {
    remember_centre();
    gCanvasScale = windowedScale;
    return windowedScale;
  }
  request_full_screen();
  SDL_Rect screen = screen_of(window);
  gCanvasScale = canvas_scale_for(screen.w, screen.h);
  return gCanvasScale;
}

bool windowed_centre(SDL_Point* centre) {
  if (!gActive || !gHaveCentre) return false;
  *centre = gCentre;
  return true;
}

void note_keys(const bool down[256]) {
  gLastKeyRead = core::now_ms();
  // A place taken without a move of its own that SDL would tell: looked at with the keys.
  if (!gActive && gPlacedBack) placed_back();
  bool alt = down[VK_MENU] || down[VK_LMENU] || down[VK_RMENU];
  bool toggleDown = down[VK_F11] || (alt && down[VK_RETURN]);
  if (toggleDown && !gToggleWasDown && gWindow) toggle();
  gToggleWasDown = toggleDown;
}

bool keys_due() {
  // A key press lasts several of these; the battle's own key reads (every frame) count too.
  return core::now_ms() - gLastKeyRead >= 25;
}

void note_key_event(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN || key.repeat) return;
  bool f11 = key.keysym.scancode == SDL_SCANCODE_F11;
  bool altEnter =
      (key.keysym.scancode == SDL_SCANCODE_RETURN || key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
      (key.keysym.mod & KMOD_ALT);
  if (f11 || altEnter) toggle();
}

void note_window_event(const SDL_WindowEvent& event) {
  if (!gWindow || event.windowID != SDL_GetWindowID(gWindow)) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (gActive) {
        int w = 0, h = 0;
        SDL_GetWindowSize(gWindow, &w, &h);
        set_canvas_scale(canvas_scale_for(w, h));
      }
      break;
    case SDL_WINDOWEVENT_MOVED: {
      if (gActive || placed_back()) break;
      // Where the window is, for the window after full screen.
      settle_seen_centre();
      gHaveSeen = desktop::centre_of(gWindow, &gSeenCentre);
      gSeenAt = core::now_ms();
      break;
    }
    default: break;
  }
  // Wayland: the compositor's full-screen state is SDL's.
  if (!on_x11()) follow((SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN) != 0);
}

void note_x11_event(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11 || !gWindow) return;
  const XEvent& event = message->msg.x11.event;
  if (event.type != PropertyNotify) return;
  Window xwindow = 0;
  Display* display = desktop::x11_display(gWindow, &xwindow);
  if (!display || event.xproperty.window != xwindow) return;
  // Openbox may take a place asked for while it still drew no frame as the client area's, then
  // frame the window around it without moving it: the new frame is the moment to look again.
  if (event.xproperty.atom == XInternAtom(display, "_NET_FRAME_EXTENTS", False)) {
    if (!gActive) placed_back();
    return;
  }
  if (event.xproperty.atom != XInternAtom(display, "_NET_WM_STATE", False)) return;
  bool full = x11_wm_full_screen(display, xwindow);
  if (core::now_ms() < gAwaitUntil) {
    if (full == gActive) gAwaitUntil = 0;  // our request is answered
    return;
  }
  follow(full);
}

}  // namespace sdlfull
