// For the present-readback window test: draws frames of several kinds through the kit (a sky of
// full-width lines, scattered stars on black, small changes, a change back to what an earlier
// frame showed, text), presents each, reads the window's pixels back from the X server and
// compares every one with the canvas. Prints one line a frame and "all frames shown exactly" at
// the end; exits 1 at the first frame the window does not show exactly.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/canvas.h"
#include "core/device.h"
#include "core/full_rows.h"
#include "graphics.h"

namespace {
constexpr int kWidth = 320, kHeight = 200;

Window x_window() {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (!window) continue;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.window;
  }
  return 0;
}

// Pixels of the window that differ from the canvas (device pixels, alpha ignored).
long differing_pixels(Display* display, Window window, int* firstX, int* firstY) {
  core::settle_full_rows();
  cairo_surface_t* canvas = core::canvas().dc->surface;
  cairo_surface_flush(canvas);
  int width = cairo_image_surface_get_width(canvas), height = cairo_image_surface_get_height(canvas);
  XImage* shown = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!shown) return -1;
  const unsigned char* data = cairo_image_surface_get_data(canvas);
  int stride = cairo_image_surface_get_stride(canvas);
  long differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t drawn;
      std::memcpy(&drawn, data + size_t(y) * stride + 4 * size_t(x), 4);
      uint32_t seen = static_cast<uint32_t>(XGetPixel(shown, x, y));
      if ((drawn & 0xFFFFFF) == (seen & 0xFFFFFF)) continue;
      if (differing++ == 0) *firstX = x, *firstY = y;
    }
  XDestroyImage(shown);
  return differing;
}

void sky() {
  for (int y = 0; y < kHeight; ++y) {
    setlinecolor(RGB(20, 40 + y / 2, 120 + y / 2));
    setlinestyle(PS_SOLID, 3);
    line(0, y, kWidth - 1, y);
  }
}

void stars(int count) {
  cleardevice();
  for (int i = 0; i < count; ++i) {
    setfillcolor(RGB(255, 255, 200 + std::rand() % 56));
    solidcircle(std::rand() % kWidth, std::rand() % kHeight, std::rand() % 2);
  }
}
}  // namespace

int main() {
  initgraph(kWidth, kHeight);
  BeginBatchDraw();
  Display* display = XOpenDisplay(nullptr);
  Window window = x_window();
  if (!display || !window) {
    std::printf("no X window to read back\n");
    return 2;
  }
  cairo_surface_t* canvas = core::canvas().dc->surface;
  std::printf("window of %d x %d device pixels\n", cairo_image_surface_get_width(canvas),
              cairo_image_surface_get_height(canvas));
  std::srand(5);
  for (int frame = 0; frame < 40; ++frame) {
    int cycle = frame / 5;
    COLORREF mark = RGB(cycle * 30, 200, 90);
    switch (frame % 5) {
      case 0:
        sky();
        settextcolor(RGB(255, 255, 85));
        outtextxy(20 + frame, 30, "Frame");
        setlinecolor(WHITE);
        setlinestyle(PS_SOLID, 3);
        circle(kWidth / 2, kHeight / 2, 20 + frame);
        break;
      case 1: stars(300); break;  // scattered over the whole frame
      case 2:                     // a little, on what the last frame sent
        setfillcolor(mark);
        solidrectangle(40, 60, 52, 66);
        break;
      case 3:  // scattered again, over the little one
        stars(300);
        break;
      default:  // the little one again, as two frames ago: it must be shown again all the same
        setfillcolor(mark);
        solidrectangle(40, 60, 52, 66);
        break;
    }
    FlushBatchDraw();
    int x = 0, y = 0;
    long differing = differing_pixels(display, window, &x, &y);
    if (differing != 0) {
      std::printf("frame %d: %ld pixels differ from what was drawn, the first at %d,%d\n", frame, differing,
                  x, y);
      return 1;
    }
    std::printf("frame %d: shown exactly\n", frame);
  }
  std::printf("all frames shown exactly\n");
  XCloseDisplay(display);
  closegraph();
  return 0;
}
