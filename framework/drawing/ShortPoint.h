#pragma once
// A point of two 16-bit signed coordinates, as the views and the feedback
// drawing pass them around.

#include <cstdint>

struct ShortPoint {
  int16_t x = 0;
  int16_t y = 0;

  // The low 16 bits of each coordinate.
  static ShortPoint FromPoint(int32_t px, int32_t py) {
    return {static_cast<int16_t>(px), static_cast<int16_t>(py)};
  }
  void Assign(const ShortPoint& other) { *this = other; }
  bool operator==(const ShortPoint&) const = default;
};
