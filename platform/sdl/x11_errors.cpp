// Our X windows and the errors about them. Xlib's default error handler ends the process with
// status 1 on any error; with windows replaced at every scene change, some requests (SDL's own
// wake-up messages among them) reach the server after their window is gone. Those errors are
// expected and ignored; an error that says our current window is gone means another client
// destroyed it, which ends the program like a close. Errors about anything else go on to the
// handler that was there before (SDL's, then Xlib's).
#include "x11_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

#include "core/backend.h"

namespace x11 {

namespace {

bool gActive = false;  // the video driver is X11 and the handler is installed
XErrorHandler gPreviousHandler = nullptr;
Atom gProtocols = 0;
Atom gDeleteWindow = 0;
Window gCurrent = 0;
// Windows we destroyed, most recent last: enough to outlast any request or close request still
// on its way to or from the server when a window is replaced.
constexpr int kRemembered = 64;
Window gClosed[kRemembered];
int gClosedCount = 0;

bool was_ours(Window window) {
  if (window == 0) return false;
  for (int i = 0; i < gClosedCount && i < kRemembered; ++i)
    if (gClosed[i] == window) return true;
  return false;
}

[[noreturn]] void window_lost() {
  // The same as a close: whoever listens for the ending is told (a recording writes its end, a
  // learner's store commits), SDL is not shut down, its X connection closes with the process.
  core::process_ending(false);
  std::_Exit(0);
}

int on_error(Display* display, XErrorEvent* error) {
  if (was_ours(error->resourceid)) return 0;  // a request that arrived after its window went
  if (error->resourceid == gCurrent && gCurrent != 0) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) window_lost();
    return 0;
  }
  return gPreviousHandler ? gPreviousHandler(display, error) : 0;
}

Window x_window(SDL_Window* window, Display** display) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  if (display) *display = info.info.x11.display;
  return info.info.x11.window;
}
}  // namespace

void window_opened(SDL_Window* window) {
  Display* display = nullptr;
  Window id = x_window(window, &display);
  if (!id) return;
  if (!gActive) {
    gProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    gDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    gPreviousHandler = XSetErrorHandler(on_error);
    // SDL drops X events for windows it no longer knows; seeing them all lets a close request
    // for a window just replaced still end the program.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    gActive = true;
  }
  gCurrent = id;
}

void window_closing(SDL_Window* window) {
  if (!gActive) return;
  Window id = x_window(window, nullptr);
  if (!id) return;
  gClosed[gClosedCount % kRemembered] = id;
  ++gClosedCount;
  if (id == gCurrent) gCurrent = 0;
}

bool ends_program(const SDL_SysWMmsg* message) {
  if (!gActive || !message || message->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = message->msg.x11.event;
  if (e.type == ClientMessage && e.xclient.message_type == gProtocols && e.xclient.format == 32 &&
      Atom(e.xclient.data.l[0]) == gDeleteWindow)
    return e.xclient.window == gCurrent || was_ours(e.xclient.window);
  if (e.type == DestroyNotify) return e.xdestroywindow.window == gCurrent && gCurrent != 0;
  return false;
}

}  // namespace x11
