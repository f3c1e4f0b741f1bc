#pragma once
// The pixels of a polygon's edge: Bresenham's line, one pixel per step of
// the major axis, both ends included. A line is always walked from the same
// end, so an edge and its reverse cover the same pixels.

#include <cstdint>
#include <cstdlib>
#include <utility>

template <class Plot>
void EdgeLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot&& plot) {
  if (y1 < y0 || (y1 == y0 && x1 < x0)) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int32_t dx = std::abs(x1 - x0);
  const int32_t dy = -(y1 - y0);
  const int32_t sx = x0 < x1 ? 1 : -1;
  int32_t error = dx + dy;
  while (true) {
    plot(x0, y0);
    if (x0 == x1 && y0 == y1)
      return;
    const int32_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      ++y0;
    }
  }
}
