#include "editor/core/tools/EllipsePolygon.h"

std::vector<ShortPoint> EllipsePolygon(const ShortRect& rect) {
  const int32_t width = int32_t(rect.right) - rect.left + 1;
  const int32_t height = int32_t(rect.bottom) - rect.top + 1;
  const int32_t halfHeight = height >> 1;
  const double a2 = double(width) * width;
  const double b2 = double(height) * height;
  std::vector<ShortPoint> points;
  int32_t previous = -1;
  for (int32_t j = 0; j <= halfHeight && points.size() < kMaxEllipsePoints; ++j) {
    const double dy = j - halfHeight;
    int32_t x = -(width >> 1);
    int32_t inset = 0;
    while (4 * b2 * double(x) * x + 4 * a2 * dy * dy > a2 * b2) {
      ++x;
      ++inset;
    }
    if (inset != previous)
      points.push_back({static_cast<int16_t>(rect.left + inset), static_cast<int16_t>(rect.top + j)});
    previous = inset;
    if (inset == 0)
      break;
  }
  // The lower left quarter, mirrored.
  for (size_t i = points.size(); i-- > 0 && points.size() < kMaxEllipsePoints;)
    points.push_back({points[i].x, static_cast<int16_t>(rect.top + rect.bottom - points[i].y)});
  // The right half, mirrored.
  for (size_t i = points.size(); i-- > 0 && points.size() < kMaxEllipsePoints;)
    points.push_back({static_cast<int16_t>(rect.left + rect.right - points[i].x), points[i].y});
  return points;
}
