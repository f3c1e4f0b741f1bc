#include "ScreenTesting.h"

#include <wx/wx.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screentest {

// Read from the root window: a screen device context would stop the
// toolkit's later drawing.
std::vector<uint8_t> Screenshot(wxWindow* window, int width, int height) {
  // Other test programs' windows may have come up over this one.
  wxGetTopLevelParent(window)->Raise();
  Display* display = static_cast<Display*>(wxGetDisplay());
  const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
  XImage* image = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y, width, height, AllPlanes,
                            ZPixmap);
  std::vector<uint8_t> pixels;
  if (!image)
    return pixels;
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    return static_cast<uint8_t>((pixel & mask) >> __builtin_ctzl(mask));
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      pixels.insert(pixels.end(), {channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                   channel(pixel, image->blue_mask)});
    }
  XDestroyImage(image);
  return pixels;
}

}  // namespace screentest
