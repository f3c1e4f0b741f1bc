#include "editor/core/filters/ColorBalanceFilter.h"

#include <algorithm>
#include <array>
#include <cstring>

int RgbOffsetFilter::FilterRgbRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                                   int32_t targetStride, int32_t sourceStride) {
  std::array<uint8_t, 256> tables[3];
  const int16_t offsets[3] = {red_, green_, blue_};
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v)
      tables[c][v] = static_cast<uint8_t>(std::clamp(v + offsets[c], 0, 255));
  for (int y = 0; y < rows; ++y) {
    const uint8_t* in = source + int64_t{y} * sourceStride;
    uint8_t* out = target + int64_t{y} * targetStride;
    for (int x = 0; x < columns; ++x, in += 3, out += 3) {
      out[0] = tables[0][in[0]];
      out[1] = tables[1][in[1]];
      out[2] = tables[2][in[2]];
    }
  }
  return 0;
}

int RgbOffsetFilter::FilterGrayRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                                    int32_t targetStride, int32_t sourceStride) {
  for (int y = 0; y < rows; ++y)
    std::memcpy(target + int64_t{y} * targetStride, source + int64_t{y} * sourceStride, columns);
  return 0;
}

void ColorBalanceFilter::SetBalance(int16_t red, int16_t green, int16_t blue, BalanceWeight redWeight,
                                    BalanceWeight greenWeight, BalanceWeight blueWeight) {
  red_ = static_cast<int16_t>((redWeight.own * red - greenWeight.others * green - blueWeight.others * blue) / 100);
  green_ = static_cast<int16_t>((greenWeight.own * green - redWeight.others * red - blueWeight.others * blue) / 100);
  blue_ = static_cast<int16_t>((blueWeight.own * blue - redWeight.others * red - greenWeight.others * green) / 100);
}
