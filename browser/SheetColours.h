#pragma once
// The system colours the sheets draw with, as device colours, and the
// small drawing helpers both sheet views share.

#include <wx/settings.h>

#include "framework/drawing/DeviceContext.h"
#include "imagecore/base/ShortRect.h"
#include "imagecore/image/GlobalMemoryImage.h"

namespace browser {

inline framework::DeviceColour SystemColour(wxSystemColour which) {
  const wxColour colour = wxSystemSettings::GetColour(which);
  return {colour.Red(), colour.Green(), colour.Blue()};
}

// Fills the rectangle with the colour, no outline.
inline void FillRect(framework::DeviceContext& surface, const framework::DeviceRect& rect,
                     framework::DeviceColour colour) {
  surface.DrawRectangle(rect, {0, colour}, {framework::BrushKind::kSolid, colour}, framework::RasterMode::kCopy);
}

// A 1 x 1 picture of the colour, for fills through the buffered device,
// which draws pictures only. Interface thread only.
inline GlobalMemoryImage& Swatch(framework::DeviceColour colour) {
  static GlobalMemoryImage swatch;
  if (swatch.Width() != 1)
    swatch.Create(kImageRgb, 1, 1, nullptr);
  uint8_t pixel[3] = {colour.red, colour.green, colour.blue};
  swatch.WriteRect(pixel, 3, ShortRect(0, 0, 1, 1), kFormatThreeChannels, 1, false);
  return swatch;
}

inline bool Meets(const ShortRect& a, const ShortRect& b) {
  ShortRect overlap;
  return overlap.Intersect(a, b);
}

inline framework::DeviceRect DeviceRectOf(const ShortRect& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace browser
