#include "editor/core/filters/Kernel3Filter.h"

Kernel3Weights::Kernel3Weights() { SetWeights({0, 0, 0, 0, 1, 0, 0, 0, 0}); }

void Kernel3Weights::SetWeights(const std::array<double, 9>& weights) {
  for (size_t k = 0; k < fixed.size(); ++k)
    fixed[k] = filters::FixedWeight(weights[k]);
}

template <int Channels>
int Kernel3Filter::Rows(const filters::FilterRows& rows) const {
  const std::array<int32_t, 9> w = weights_.fixed;
  const int bytes = rows.columns * Channels;
  for (int y = 0; y < rows.rows; ++y) {
    const uint8_t* __restrict above = rows.source + int64_t{y} * rows.sourceStride;
    const uint8_t* __restrict middle = above + rows.sourceStride;
    const uint8_t* __restrict below = middle + rows.sourceStride;
    uint8_t* __restrict out = rows.target + int64_t{y} * rows.targetStride;
    for (int i = 0; i < bytes; ++i) {
      constexpr int l = 0, c = Channels, r = 2 * Channels;
      const int32_t sum = w[0] * above[i + l] + w[1] * above[i + c] + w[2] * above[i + r] +
                          w[3] * middle[i + l] + w[4] * middle[i + c] + w[5] * middle[i + r] +
                          w[6] * below[i + l] + w[7] * below[i + c] + w[8] * below[i + r];
      out[i] = filters::ClampSum(sum);
    }
  }
  return 0;
}

template int Kernel3Filter::Rows<1>(const filters::FilterRows&) const;
template int Kernel3Filter::Rows<3>(const filters::FilterRows&) const;
