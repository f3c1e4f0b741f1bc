#include "framework/app/SinglePicturePrint.h"

#include <algorithm>

namespace framework {

namespace {

constexpr int32_t kCaptionPoints = 8;

}  // namespace

int32_t PrintLineHeight(int32_t dotsPerInch, int32_t pointSize) {
  return static_cast<int32_t>(dotsPerInch * 1.2 * pointSize / 72 + 0.5);
}

PictureInches WantedPictureSize(double width, double height, int32_t pixelWidth, int32_t pixelHeight,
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

SinglePicturePlacement PlaceSinglePicture(const SinglePicturePage& page, PictureInches size) {
  const int32_t line = PrintLineHeight(page.dotsPerInch, kCaptionPoints);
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
