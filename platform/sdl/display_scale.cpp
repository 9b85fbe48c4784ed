// The desktop's scale, fitting a window into the work area, and centring a new window where the
// old one was. The arithmetic is free of any display; the X11 queries use the window's own
// connection.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/canvas.h"
#include "desktop.h"

namespace desktop {

namespace {
bool parse_number(const char* text, double* value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(*value);
}

Frame gFrame;  // the window manager's frame, as last measured or asked for
bool gFrameKnown = false;
}  // namespace

Display* x11_display(SDL_Window* window, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if (xwindow) *xwindow = info.info.x11.window;
  return info.info.x11.display;
}

double scale_from_settings(const char* gdkScale, const char* xftDpi) {
  double value = 0;
  // GDK_SCALE is a whole factor for the whole desktop, set by the user: it wins.
  if (parse_number(gdkScale, &value) && value >= 1 && value <= 8 && value == std::floor(value)) return value;
  if (parse_number(xftDpi, &value) && value > 0) {
    double scale = std::round(value / 96.0 * 4) / 4;  // 120 dpi -> 1.25, 144 -> 1.5, 192 -> 2
    return std::min(std::max(scale, 1.0), 8.0);
  }
  return 1;
}

double fitting_scale(int width, int height, double wanted, SDL_Rect area, Frame frame) {
  int roomWidth = area.w - frame.left - frame.right, roomHeight = area.h - frame.top - frame.bottom;
  if (width < 1 || height < 1 || roomWidth < 1 || roomHeight < 1) return wanted;  // nothing known to fit
  double scale = wanted;
  if (std::lround(width * scale) > roomWidth) scale = double(roomWidth) / width;
  if (std::lround(height * scale) > roomHeight) scale = double(roomHeight) / height;
  return scale;
}

SDL_Point centred_position(int deviceWidth, int deviceHeight, SDL_Point centre, SDL_Rect area, Frame frame) {
  int x = centre.x - deviceWidth / 2, y = centre.y - deviceHeight / 2;
  // Right and bottom edges first, so that a window larger than the area keeps its title bar.
  x = std::min(x, area.x + area.w - frame.right - deviceWidth);
  y = std::min(y, area.y + area.h - frame.bottom - deviceHeight);
  x = std::max(x, area.x + frame.left);
  y = std::max(y, area.y + frame.top);
  return SDL_Point{x, y};
}

bool centre_of(SDL_Window* window, SDL_Point* centre) {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  if (w <= 0 || h <= 0) return false;
  *centre = SDL_Point{x + w / 2, y + h / 2};
  return true;
}

double x11_size_and_place(SDL_Window* window, int width, int height, const SDL_Point* oldCentre) {
  double scale = scale_from_settings(std::getenv("GDK_SCALE"), x11_xft_dpi(window));
  if (!gFrameKnown) gFrameKnown = x11_frame_before_map(window, &gFrame);
  int display = SDL_GetWindowDisplayIndex(window);
  SDL_Rect screen, area;
  if (SDL_GetDisplayBounds(display, &screen) == 0 && SDL_GetDisplayUsableBounds(display, &area) == 0) {
    scale = fitting_scale(width, height, scale, area, gFrame);
    int w = core::device_pixels(width, scale), h = core::device_pixels(height, scale);
    SDL_Point centre = oldCentre ? *oldCentre : SDL_Point{screen.x + screen.w / 2, screen.y + screen.h / 2};
    SDL_Point at = centred_position(w, h, centre, area, gFrame);
    SDL_SetWindowSize(window, w, h);
    // Before it is mapped, the window manager takes the position as its frame's (the window's
    // gravity is north-west): the client area lands a frame's width further in.
    SDL_SetWindowPosition(window, at.x - gFrame.left, at.y - gFrame.top);
  } else if (scale != 1) {
    SDL_SetWindowSize(window, core::device_pixels(width, scale), core::device_pixels(height, scale));
  }
  set_icon(window);
  return scale;
}

void x11_note_frame(SDL_Window* window) {
  int top, left, bottom, right;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
      top + left + bottom + right > 0) {
    gFrame = Frame{left, top, right, bottom};
    gFrameKnown = true;
  }
}

double wayland_scale(SDL_Window* window, int width) {
  int w = width, h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  return w > 0 && width > 0 ? double(w) / width : 1;
}

const char* x11_xft_dpi(SDL_Window* window) {
  static std::string value;
  Display* display = x11_display(window, nullptr);
  if (!display) return nullptr;
  const char* resources = XResourceManagerString(display);  // the RESOURCE_MANAGER property, read at connect
  if (!resources) return nullptr;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (!database) return nullptr;
  char* type = nullptr;
  XrmValue found;
  const char* result = nullptr;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &found) && found.addr) {
    value.assign(found.addr, found.size && found.addr[found.size - 1] == '\0' ? found.size - 1 : found.size);
    result = value.c_str();
  }
  XrmDestroyDatabase(database);
  return result;
}

bool x11_window_manager(Display* display) {
  Window root = DefaultRootWindow(display);
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;  // no EWMH window manager ever ran
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data && count == 1 && format == 32)
    named = static_cast<Window>(*reinterpret_cast<const unsigned long*>(data));
  if (data) XFree(data);
  if (named == 0) return false;
  // The window manager's check window is a child of the root; asking the root for its children
  // tells whether it still exists without an X error.
  Window rootBack = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  bool exists = false;
  if (XQueryTree(display, root, &rootBack, &parent, &children, &n))
    for (unsigned i = 0; i < n && !exists; ++i) exists = children[i] == named;
  if (children) XFree(children);
  return exists;
}

bool x11_frame_before_map(SDL_Window* window, Frame* frame) {
  Window xwindow = 0;
  Display* display = x11_display(window, &xwindow);
  if (!display) return false;
  Window root = DefaultRootWindow(display);
  Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", True);
  Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (request == None || !x11_window_manager(display)) return false;
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;

  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = xwindow;
  message.xclient.message_type = request;
  message.xclient.format = 32;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(display);
  // The window manager answers by setting the property; a short wait, since an unanswered request
  // only costs the first window an estimate.
  for (int tries = 0; tries < 40; ++tries) {
    data = nullptr;
    if (XGetWindowProperty(display, xwindow, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 4 && format == 32) {
      const long* v = reinterpret_cast<const long*>(data);
      *frame = Frame{int(v[0]), int(v[2]), int(v[1]), int(v[3])};
      XFree(data);
      return true;
    }
    if (data) XFree(data);
    SDL_Delay(5);
  }
  return false;
}
}  // namespace desktop
