#pragma once
// Where a picture printed alone lands on its page: at the size asked for,
// shrunk to the page when it does not fit, centred between the header line
// and the footer line that are on. Printer pixels in 32 bits.

#include <algorithm>
#include <cstdint>

#include "framework/drawing/DeviceContext.h"
#include "imagecore/base/ShortRect.h"

namespace framework {

// The point size of printed captions.
inline constexpr int32_t kPrintCaptionPoints = 8;

struct PictureInches {
  double width = 0;
  double height = 0;
};

// A printed page in printer pixels and its caption lines.
struct PrintedPage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t dotsPerInch = 0;
  bool header = false;
  bool footer = false;
};

struct SinglePicturePlacement {
  DeviceRect picture;  // empty for a size of 0
  DeviceRect header;   // the line at the top of the page
  DeviceRect footer;   // the line at the bottom
};

// A page rectangle as the drawing devices take it (16-bit sides).
inline ShortRect ShortRectOf(const DeviceRect& rect) {
  return ShortRect(static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.right),
                   static_cast<int16_t>(rect.bottom));
}

// The height of a printed line of text at the point size.
inline int32_t PrintLineHeight(int32_t dotsPerInch, int32_t pointSize) {
  return static_cast<int32_t>(dotsPerInch * 1.2 * pointSize / 72 + 0.5);
}

// The size asked for (either side 0 follows from the other by the picture's
// ratio), or the picture's own size at its resolution (0 counts as 72) when
// neither side is given. 0 x 0 for a picture without width or height.
inline PictureInches WantedPictureSize(double width, double height, int32_t pixelWidth, int32_t pixelHeight,
                                       int32_t dotsPerInch) {
  if (pixelWidth <= 0 || pixelHeight <= 0)
    return {};
  const double ratio = static_cast<double>(pixelWidth) / pixelHeight;
  if (width > 0 && height > 0)
    return {width, height};
  if (width > 0)
    return {width, width / ratio};
  if (height > 0)
    return {height * ratio, height};
  const double resolution = dotsPerInch > 0 ? dotsPerInch : 72;
  return {pixelWidth / resolution, pixelHeight / resolution};
}

inline SinglePicturePlacement PlaceSinglePicture(const PrintedPage& page, PictureInches size) {
  const int32_t line = PrintLineHeight(page.dotsPerInch, kPrintCaptionPoints);
  const int32_t band = line + line / 2;
  SinglePicturePlacement placed;
  placed.header = {0, 0, page.width, line};
  placed.footer = {0, page.height - band, page.width, page.height};
  const int32_t top = page.header ? band : 0;
  const int32_t available = page.height - top - (page.footer ? band : 0);
  double width = size.width * page.dotsPerInch;
  double height = size.height * page.dotsPerInch;
  if (width < 1 || height < 1 || available <= 0 || page.width <= 0)
    return placed;
  if (width > page.width || height > available) {
    const double scale = std::min(page.width / width, available / height);
    width *= scale;
    height *= scale;
  }
  const auto w = static_cast<int32_t>(width);
  const auto h = static_cast<int32_t>(height);
  const int32_t left = (page.width - w) / 2;
  const int32_t y = top + (available - h) / 2;
  placed.picture = {left, y, left + w, y + h};
  return placed;
}

}  // namespace framework
