/* send-drop WINDOW_ID FILE: drops FILE on an X window as a file manager does, through the XDND
 * protocol (version 5): enter, position, the target's status, drop, the file's URI handed over as
 * the XdndSelection in text/uri-list, and the target's finished message. Exits 0 when the target
 * took the drop and said it was finished, 1 when it refused it or did not answer in time. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static Display* display;
static Window source, target;
static Atom aSelection, aUriList, aStatus, aFinished, aActionCopy;

static void send_message(const char* type, long l1, long l2, long l3, long l4) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)source;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

/* Waits up to `seconds` for a client message of `type` to the source window, answering requests
 * for the selection meanwhile with `uri`. */
static int wait_for(Atom type, const char* uri, double seconds, XEvent* got) {
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest && event.xselectionrequest.selection == aSelection) {
        XSelectionRequestEvent* request = &event.xselectionrequest;
        XEvent reply;
        memset(&reply, 0, sizeof reply);
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request->requestor;
        reply.xselection.selection = request->selection;
        reply.xselection.target = request->target;
        reply.xselection.time = request->time;
        reply.xselection.property = None;
        if (request->target == aUriList) {
          Atom property = request->property != None ? request->property : request->target;
          XChangeProperty(display, request->requestor, property, aUriList, 8, PropModeReplace,
                          (const unsigned char*)uri, (int)strlen(uri));
          reply.xselection.property = property;
        }
        XSendEvent(display, request->requestor, False, NoEventMask, &reply);
        XFlush(display);
      } else if (event.type == ClientMessage && event.xclient.message_type == type) {
        *got = event;
        return 1;
      }
    }
    clock_gettime(CLOCK_MONOTONIC, &now);
    double waited = (double)(now.tv_sec - start.tv_sec) + (double)(now.tv_nsec - start.tv_nsec) / 1e9;
    if (waited > seconds) return 0;
    int fd = ConnectionNumber(display);
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    struct timeval step = {0, 50000};
    select(fd + 1, &ready, NULL, NULL, &step);
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: send-drop WINDOW_ID FILE\n");
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "send-drop: cannot open display\n");
    return 1;
  }
  target = (Window)strtoul(argv[1], NULL, 0);
  char uri[4096];
  snprintf(uri, sizeof uri, "file://%s\r\n", argv[2]);
  aSelection = XInternAtom(display, "XdndSelection", False);
  aUriList = XInternAtom(display, "text/uri-list", False);
  aStatus = XInternAtom(display, "XdndStatus", False);
  aFinished = XInternAtom(display, "XdndFinished", False);
  aActionCopy = XInternAtom(display, "XdndActionCopy", False);

  /* The target says it takes drops, and which version of the protocol it speaks. */
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = NULL;
  if (XGetWindowProperty(display, target, XInternAtom(display, "XdndAware", False), 0, 1, False,
                         AnyPropertyType, &type, &format, &items, &after, &data) != Success ||
      items == 0) {
    fprintf(stderr, "send-drop: the window takes no drops (no XdndAware)\n");
    return 1;
  }
  long version = *(Atom*)data < 5 ? (long)*(Atom*)data : 5;
  XFree(data);

  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, aSelection, source, CurrentTime);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, target, &attributes);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                        attributes.height / 2, &x, &y, &child);

  XEvent answer;
  send_message("XdndEnter", version << 24, (long)aUriList, None, None);
  send_message("XdndPosition", 0, ((long)x << 16) | (long)y, CurrentTime, (long)aActionCopy);
  if (!wait_for(aStatus, uri, 5, &answer)) {
    fprintf(stderr, "send-drop: no status from the window\n");
    return 1;
  }
  if (!(answer.xclient.data.l[1] & 1)) {
    fprintf(stderr, "send-drop: the window does not accept the file\n");
    send_message("XdndLeave", 0, 0, 0, 0);
    return 1;
  }
  send_message("XdndDrop", 0, CurrentTime, 0, 0);
  if (!wait_for(aFinished, uri, 5, &answer)) {
    fprintf(stderr, "send-drop: the window did not finish the drop\n");
    return 1;
  }
  XCloseDisplay(display);
  return 0;
}
