#include "editor/core/filters/Kernel3Filter.h"

Kernel3Tables::Kernel3Tables() { SetWeights({0, 0, 0, 0, 1, 0, 0, 0, 0}); }

void Kernel3Tables::SetWeights(const std::array<double, 9>& weights) {
  for (size_t k = 0; k < taps.size(); ++k)
    filters::FillTapTable(taps[k], weights[k]);
}

template <int Channels>
int Kernel3Filter::Rows(const filters::FilterRows& rows) const {
  const auto& t = tables_.taps;
  const int bytes = rows.columns * Channels;
  for (int y = 0; y < rows.rows; ++y) {
    const uint8_t* above = rows.source + int64_t{y} * rows.sourceStride;
    const uint8_t* middle = above + rows.sourceStride;
    const uint8_t* below = middle + rows.sourceStride;
    uint8_t* out = rows.target + int64_t{y} * rows.targetStride;
    for (int i = 0; i < bytes; ++i) {
      constexpr int l = 0, c = Channels, r = 2 * Channels;
      const int32_t sum = t[0][above[i + l]] + t[1][above[i + c]] + t[2][above[i + r]] +
                          t[3][middle[i + l]] + t[4][middle[i + c]] + t[5][middle[i + r]] +
                          t[6][below[i + l]] + t[7][below[i + c]] + t[8][below[i + r]];
      out[i] = filters::ClampSum(sum);
    }
  }
  return 0;
}

template int Kernel3Filter::Rows<1>(const filters::FilterRows&) const;
template int Kernel3Filter::Rows<3>(const filters::FilterRows&) const;
