#include "ShellTesting.h"

#include <X11/Xatom.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace shelltest {

namespace {

// The process that made the window, from its _NET_WM_PID; 0 when it has none.
pid_t WindowPid(Display* display, Window window) {
  const Atom property = XInternAtom(display, "_NET_WM_PID", True);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  pid_t pid = 0;
  if (property != None &&
      XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32 && count == 1)
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  if (data)
    XFree(data);
  return pid;
}

void CollectTitled(Display* display, Window window, const char* title, pid_t pid, std::vector<Window>& found) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    XWindowAttributes attributes;
    if (std::strcmp(name, title) == 0 && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable && (pid <= 0 || WindowPid(display, window) == pid))
      found.push_back(window);
    XFree(name);
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count))
    return;
  for (unsigned i = 0; i < count; ++i)
    CollectTitled(display, children[i], title, pid, found);
  if (children)
    XFree(children);
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::vector<Window> WindowsTitled(Display* display, const char* title, pid_t pid) {
  std::vector<Window> found;
  CollectTitled(display, DefaultRootWindow(display), title, pid, found);
  return found;
}

Window WaitForWindow(Display* display, const char* title, int ms, pid_t pid) {
  std::vector<Window> found;
  WaitUntil([&] { return (found = WindowsTitled(display, title, pid)).size() == 1; }, ms);
  return found.size() == 1 ? found[0] : 0;
}

WindowImage Capture(Display* display, Window window) {
  WindowImage shot;
  shot.window = window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes))
    return shot;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &shot.x, &shot.y, &child);
  shot.width = attributes.width;
  shot.height = attributes.height;
  XImage* image = XGetImage(display, DefaultRootWindow(display), shot.x, shot.y, shot.width, shot.height,
                            AllPlanes, ZPixmap);
  if (!image)
    return shot;
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    return static_cast<uint8_t>((pixel & mask) >> __builtin_ctzl(mask));
  };
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      shot.rgb.insert(shot.rgb.end(), {channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                       channel(pixel, image->blue_mask)});
    }
  XDestroyImage(image);
  return shot;
}

WindowImage WaitUntilDrawn(Display* display, Window window, int ms) {
  // Dark text on the status bar's light ground: a window not yet painted is
  // black all over, which is dark too.
  const auto darkAtBottomLeft = [](const WindowImage& shot) {
    int dark = 0, light = 0;
    for (int y = shot.height - 24; y < shot.height; ++y)
      for (int x = 0; x < 100; ++x) {
        const int sum = shot.At(x, y)[0] + shot.At(x, y)[1] + shot.At(x, y)[2];
        dark += sum < 3 * 100;
        light += sum > 3 * 180;
      }
    return dark > 20 && light > 24 * 100 / 2;
  };
  WindowImage shot, before;
  const bool drawn = WaitUntil(
      [&] {
        before = std::move(shot);
        shot = Capture(display, window);
        return shot.width > 200 && shot.height > 100 &&
               shot.rgb.size() == size_t(shot.width) * shot.height * 3 && shot.rgb == before.rgb &&
               darkAtBottomLeft(shot);
      },
      ms);
  if (!drawn)
    shot.rgb.clear();
  return shot;
}

void RequestClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace shelltest
