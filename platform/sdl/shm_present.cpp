// The window's pixels in a shared-memory image of our own (see shm_present.h). SDL's own
// window surface follows every put with a round trip to the X server (XSync), which wakes the
// game once more each frame and makes it wait for the server. Here a put asks the server for a
// completion event instead, on a connection nobody else reads, and only drawing into the pixels
// again waits for that event: by then, a frame later, it has nearly always come.
#include "shm_present.h"

#include <cstdint>

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace shmpresent {

namespace {
Display* gDisplay = nullptr;  // our own connection, opened with the first image
XImage* gImage = nullptr;
XShmSegmentInfo gSegment{};
GC gGc = nullptr;
Window gWindow = 0;
int gCompletion = -1;    // the completion event's type
bool gInFlight = false;  // a put whose completion has not come yet

bool gAttachFailed = false;
int note_attach_error(Display*, XErrorEvent*) {
  gAttachFailed = true;
  return 0;
}

void release_image() {
  if (!gImage) return;
  XShmDetach(gDisplay, &gSegment);
  XSync(gDisplay, False);  // the server lets go of the segment before we do
  shmdt(gSegment.shmaddr);
  gImage->data = nullptr;
  XDestroyImage(gImage);
  gImage = nullptr;
  if (gGc) XFreeGC(gDisplay, gGc);
  gGc = nullptr;
  gWindow = 0;
}

// cairo's ARGB32 in memory: 32 bits a pixel, blue in the lowest byte, little-endian.
bool has_cairo_layout(const XImage* image) {
  return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
         image->green_mask == 0xFF00 && image->blue_mask == 0xFF && image->bytes_per_line % 4 == 0;
}
}  // namespace

Pixels open(Window window, int width, int height) {
  close();
  if (!gDisplay) {
    gDisplay = XOpenDisplay(nullptr);
    if (!gDisplay) return {};
    int major = 0, minor = 0;
    Bool sharedPixmaps = False;
    if (!XShmQueryVersion(gDisplay, &major, &minor, &sharedPixmaps)) {
      XCloseDisplay(gDisplay);
      gDisplay = nullptr;
      return {};
    }
    gCompletion = XShmGetEventBase(gDisplay) + ShmCompletion;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(gDisplay, window, &attributes)) return {};
  gImage = XShmCreateImage(gDisplay, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                           nullptr, &gSegment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!gImage) return {};
  if (!has_cairo_layout(gImage)) {
    XDestroyImage(gImage);
    gImage = nullptr;
    return {};
  }
  gSegment.shmid = shmget(IPC_PRIVATE, size_t(gImage->bytes_per_line) * height, IPC_CREAT | 0600);
  if (gSegment.shmid < 0) {
    XDestroyImage(gImage);
    gImage = nullptr;
    return {};
  }
  void* address = shmat(gSegment.shmid, nullptr, 0);
  bool mapped = reinterpret_cast<intptr_t>(address) != -1;  // shmat's failure is (void*)-1
  gSegment.shmaddr = gImage->data = mapped ? static_cast<char*>(address) : nullptr;
  gSegment.readOnly = False;
  // A server that cannot reach our memory (another machine) refuses the segment: then SDL's
  // surface it is. The error handler is the process's, so it is ours only for this round trip.
  gAttachFailed = false;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(note_attach_error);
  bool attached = mapped && XShmAttach(gDisplay, &gSegment);
  XSync(gDisplay, False);
  XSetErrorHandler(previous);
  // Marked for removal now: it goes when both sides have let go, even if the game is killed.
  shmctl(gSegment.shmid, IPC_RMID, nullptr);
  if (!attached || gAttachFailed) {
    if (mapped) shmdt(gSegment.shmaddr);
    gImage->data = nullptr;
    XDestroyImage(gImage);
    gImage = nullptr;
    return {};
  }
  gGc = XCreateGC(gDisplay, window, 0, nullptr);
  gWindow = window;
  return pixels();
}

void close() {
  wait_for_put();
  release_image();
}

Pixels pixels() {
  if (!gImage) return {};
  return {reinterpret_cast<unsigned char*>(gImage->data), gImage->bytes_per_line};
}

void put(const std::vector<core::ChangedRect>& rects) {
  if (!gImage || rects.empty()) return;
  for (size_t i = 0; i < rects.size(); ++i) {
    const core::ChangedRect& r = rects[i];
    bool last = i + 1 == rects.size();
    XShmPutImage(gDisplay, gWindow, gGc, gImage, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), last ? True : False);
  }
  gInFlight = true;
  XFlush(gDisplay);
}

bool wait_for_put() {
  // Nothing else is asked on this connection, so what comes is the completion (or an error
  // about a put, which the process's handler reports). A put that never completes (its window
  // was destroyed by another client) is given up after a while rather than waited on for ever.
  constexpr int kGiveUpMs = 2000;
  while (gInFlight) {
    if (XPending(gDisplay) == 0) {
      pollfd socket{ConnectionNumber(gDisplay), POLLIN, 0};
      if (::poll(&socket, 1, kGiveUpMs) <= 0) {
        gInFlight = false;
        return false;
      }
      continue;
    }
    XEvent event;
    XNextEvent(gDisplay, &event);
    if (event.type == gCompletion) gInFlight = false;
  }
  return true;
}
}  // namespace shmpresent
