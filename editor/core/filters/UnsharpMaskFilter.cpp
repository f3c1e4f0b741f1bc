#include "editor/core/filters/UnsharpMaskFilter.h"

#include <algorithm>

template <class Inner>
int UnsharpFilter<Inner>::Sharpen(int channels, const filters::FilterRows& rows) {
  const int status = filters::Run(inner_, channels, rows);
  if (status)
    return status;
  const int half = inner_.KernelSize() / 2;
  const int bytes = rows.columns * channels;
  for (int y = 0; y < rows.rows; ++y) {
    const uint8_t* __restrict centre = rows.source + int64_t{y + half} * rows.sourceStride + half * channels;
    uint8_t* __restrict out = rows.target + int64_t{y} * rows.targetStride;
    for (int x = 0; x < bytes; ++x)
      out[x] = static_cast<uint8_t>(std::clamp(2 * centre[x] - out[x], 0, 255));
  }
  return 0;
}

template class UnsharpFilter<Separable5Filter>;
template class UnsharpFilter<Separable7Filter>;
