// bench_window_shown COMMAND [ARGS...]: starts the command and prints the
// seconds until a top-level window of its process is mapped on the X server
// ($DISPLAY), measured from outside the program; then ends the process.
// Exit status 1 when no window came within 30 s.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include "LaunchTiming.h"

namespace {

// The process id a window names in _NET_WM_PID, or 0.
pid_t WindowPid(Display* display, Window window) {
  const Atom property = XInternAtom(display, "_NET_WM_PID", True);
  if (property == None)
    return 0;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  pid_t pid = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && count == 1 && format == 32)
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  if (data)
    XFree(data);
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  return launchtiming::TimeUntilShown(
      "bench_window_shown", argc, argv,
      [](Display* display) {
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, True);
        return true;
      },
      [](Display* display, pid_t child) {
        if (!XPending(display)) {
          pollfd wait{ConnectionNumber(display), POLLIN, 0};
          poll(&wait, 1, 100);
          return false;
        }
        XEvent event;
        XNextEvent(display, &event);
        return event.type == MapNotify && WindowPid(display, event.xmap.window) == child;
      });
}
