#pragma once
// Runs a row filter on a small block of bytes.

#include <cstdint>
#include <vector>

#include "editor/core/filters/FilterTables.h"

namespace editortest {

// `block` holds (columns + K - 1) pixels a row and rows + K - 1 rows; the
// answer columns x rows pixels of `channels` bytes, or empty on a failure.
inline std::vector<uint8_t> RunFilter(ImageFilter& filter, const std::vector<uint8_t>& block, int columns,
                                      int rows, int channels = 1) {
  const int grow = filter.KernelSize() - 1;
  const int32_t sourceStride = (columns + grow) * channels;
  // Wider target rows than needed: the filter must keep to its columns.
  const int32_t targetStride = columns * channels + 5;
  if (block.size() < static_cast<size_t>(sourceStride) * (rows + grow))
    return {};
  std::vector<uint8_t> target(static_cast<size_t>(targetStride) * rows, 0xEE);
  if (filters::Run(filter, channels, {target.data(), block.data(), columns, rows, targetStride, sourceStride}))
    return {};
  std::vector<uint8_t> packed;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* row = target.data() + int64_t{y} * targetStride;
    packed.insert(packed.end(), row, row + columns * channels);
    for (int i = columns * channels; i < targetStride; ++i)
      if (row[i] != 0xEE)
        return {};
  }
  return packed;
}

// A grey block from a function of (x, y).
template <class Value>
std::vector<uint8_t> GreyBlock(int width, int height, Value value) {
  std::vector<uint8_t> block;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      block.push_back(static_cast<uint8_t>(value(x, y)));
  return block;
}

}  // namespace editortest
