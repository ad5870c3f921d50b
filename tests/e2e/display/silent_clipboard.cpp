// A hostile clipboard owner for the real-display test: takes the CLIPBOARD selection, says
// "owned" and then never answers a request for it, until it is killed.
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return 1;
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window)
    return 1;
  printf("owned\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);  // requests are read and dropped
  }
}
