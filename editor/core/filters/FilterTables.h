#pragma once
// Lookup tables of the filters: a weight's 16.16 fixed-point products with
// every byte value, so a weighted sum is table look-ups and one shift.

#include <algorithm>
#include <array>
#include <cstdint>

#include "imagecore/image/ImageFilter.h"

namespace filters {

using TapTable = std::array<int32_t, 256>;

// table[v] = trunc(weight * (v * 65536)).
inline void FillTapTable(TapTable& table, double weight) {
  for (int v = 0; v < 256; ++v)
    table[v] = static_cast<int32_t>(weight * (v * 65536.0));
}

// A weighted sum back to a byte, rounded and saturated. Rounding, not
// truncating: a truncated sum loses up to one level in every pass, so a
// blur would darken flat areas and an unsharp mask brighten them.
inline uint8_t ClampSum(int32_t sum) { return static_cast<uint8_t>(std::clamp((sum + 0x8000) >> 16, 0, 255)); }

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
