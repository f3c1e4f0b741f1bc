// bench_picture_shown COMMAND [ARGS...]: starts the command and prints the
// seconds until the picture it opens is on the screen, measured from outside
// the program: the screen of the X server ($DISPLAY) is read every few
// milliseconds until a tenth of it shows the picture's colour, a strong
// green (green above red and blue by 60 or more), which no window of the
// desktop has. Then the process ends. Exit status 1 when the picture did not
// come within 30 s.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "LaunchTiming.h"

namespace {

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
  return launchtiming::TimeUntilShown(
      "bench_picture_shown", argc, argv,
      [](Display* display) {
        if (GreenShare(display) < 0.1)
          return true;
        std::fprintf(stderr, "bench_picture_shown: the screen shows the picture's colour before the start\n");
        return false;
      },
      [](Display* display, pid_t) {
        if (GreenShare(display) >= 0.1)
          return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
      });
}
