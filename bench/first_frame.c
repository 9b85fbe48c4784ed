/* Measures the time from starting the game to its first frame on screen: starts the program
 * given on the command line (run from its folder), then polls the X server every half
 * millisecond for a window named "glossavo" whose top-left pixel is the sky's first colour.
 * Prints the milliseconds and the program's resident memory at that moment, then ends it.
 * usage: glossavo-first-frame PROGRAM */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static Window find_named(Display* d, Window w) {
  char* name = NULL;
  if (XFetchName(d, w, &name) && name) {
    int match = strcmp(name, "glossavo") == 0;
    XFree(name);
    if (match) return w;
  }
  Window root, parent, *children = NULL;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = find_named(d, children[i]);
    if (children) XFree(children);
  }
  return found;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static long resident_kb(pid_t pid) {
  char path[64], line[256];
  long kb = -1;
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  fclose(f);
  return kb;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: glossavo-first-frame PROGRAM\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "glossavo-first-frame: no display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors); /* a window may vanish while it is being looked at */
  double start = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    execl(argv[1], argv[1], (char*)NULL);
    _exit(127);
  }
  int status = 1;
  while (now_ms() - start < 10000) {
    Window w = find_named(d, DefaultRootWindow(d));
    if (w) {
      XImage* image = XGetImage(d, w, 0, 0, 1, 1, AllPlanes, ZPixmap);
      if (image) {
        unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        if (p == ((30ul << 16) | (70ul << 8) | 150ul)) {
          printf("first frame after %.1f ms, resident memory %ld kB\n", now_ms() - start, resident_kb(pid));
          status = 0;
          break;
        }
      }
    }
    usleep(500);
  }
  if (status) fprintf(stderr, "glossavo-first-frame: no frame within 10 s\n");
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  XCloseDisplay(d);
  return status;
}
