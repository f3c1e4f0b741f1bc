#pragma once
// What the filters share: weights in fixed point, so a weighted sum is
// integer products, one rounding and one shift, which the compiler runs many
// bytes at a time.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "imagecore/image/ImageFilter.h"

namespace filters {

// A weight in 16.16 fixed point, to the nearest 1/65536.
inline int32_t FixedWeight(double weight) { return static_cast<int32_t>(std::lround(weight * 65536.0)); }

// A weight of -2..2 in 2.14 fixed point, to the nearest 1/16384: products
// with bytes are 16-bit multiplies, which every x86-64 vectorizes.
inline int16_t ShortWeight(double weight) {
  return static_cast<int16_t>(std::clamp<long>(std::lround(weight * 16384.0), INT16_MIN, INT16_MAX));
}

// A weighted sum of `Fraction` fraction bits back to a byte, rounded and
// saturated. Rounding, not truncating: a truncated sum loses up to one level
// in every pass, so a blur would darken flat areas and an unsharp mask
// brighten them.
template <int Fraction = 16>
inline uint8_t ClampSum(int32_t sum) {
  return static_cast<uint8_t>(std::clamp((sum + (1 << (Fraction - 1))) >> Fraction, 0, 255));
}

// The rows a row filter reads and writes: `source` holds the output rows
// grown by kernel / 2 pixels on every side.
struct FilterRows {
  uint8_t* target;
  const uint8_t* source;
  int columns;
  int rows;
  int32_t targetStride;
  int32_t sourceStride;
};

// The filter's grey (one channel) or RGB (three) row call.
inline int Run(ImageFilter& filter, int channels, const FilterRows& rows) {
  const auto columns = static_cast<int16_t>(rows.columns);
  const auto count = static_cast<int16_t>(rows.rows);
  return channels == 1
             ? filter.FilterGrayRows(rows.target, rows.source, columns, count, rows.targetStride, rows.sourceStride)
             : filter.FilterRgbRows(rows.target, rows.source, columns, count, rows.targetStride, rows.sourceStride);
}

}  // namespace filters
