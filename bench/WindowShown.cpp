// bench_window_shown COMMAND [ARGS...]: starts the command and prints the
// seconds until a top-level window of its process is mapped on the X server
// ($DISPLAY), measured from outside the program; then ends the process.
// Exit status 1 when no window came within 30 s.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>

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

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_window_shown COMMAND [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "bench_window_shown: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);

  const auto start = std::chrono::steady_clock::now();
  pid_t child = -1;
  if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::perror("bench_window_shown");
    return 2;
  }
  const auto deadline = start + std::chrono::seconds(30);
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    if (!XPending(display)) {
      pollfd wait{ConnectionNumber(display), POLLIN, 0};
      poll(&wait, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    shown = event.type == MapNotify && WindowPid(display, event.xmap.window) == child;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (!shown)
    return 1;
  std::printf("%.4f\n", seconds);
  return 0;
}
