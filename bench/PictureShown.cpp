// bench_picture_shown COMMAND [ARGS...]: starts the command and prints the
// seconds until the picture it opens is on the screen, measured from outside
// the program: the screen of the X server ($DISPLAY) is read every few
// milliseconds until a tenth of it shows the picture's colour, a strong
// green (green above red and blue by 60 or more), which no window of the
// desktop has. Then the process ends. Exit status 1 when the picture did not
// come within 30 s.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The share of the screen's pixels in the picture's colour.
double GreenShare(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* shot = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!shot)
    return 0;
  long green = 0;
  // Every fourth pixel of every fourth row is plenty.
  for (int y = 0; y < shot->height; y += 4)
    for (int x = 0; x < shot->width; x += 4) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      green += g >= r + 60 && g >= b + 60;
    }
  const double share = double(green) / ((shot->height / 4.0) * (shot->width / 4.0));
  XDestroyImage(shot);
  return share;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_picture_shown COMMAND [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "bench_picture_shown: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  if (GreenShare(display) >= 0.1) {
    std::fprintf(stderr, "bench_picture_shown: the screen shows the picture's colour before the start\n");
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  pid_t child = -1;
  if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::perror("bench_picture_shown");
    return 2;
  }
  const auto deadline = start + std::chrono::seconds(30);
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    shown = GreenShare(display) >= 0.1;
    if (!shown)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
