#include "editor/core/filters/UnsharpMaskFilter.h"

#include "imagecore/image/ImageTypes.h"

template <class Inner>
int UnsharpFilter<Inner>::Sharpen(int channels, const filters::FilterRows& rows) {
  const int status = filters::Run(inner_, channels, rows);
  if (status)
    return status;
  const int half = inner_.KernelSize() / 2;
  const int bytes = rows.columns * channels;
  const uint8_t* clamp = ClampTable();
  for (int y = 0; y < rows.rows; ++y) {
    const uint8_t* centre = rows.source + int64_t{y + half} * rows.sourceStride + half * channels;
    uint8_t* out = rows.target + int64_t{y} * rows.targetStride;
    for (int x = 0; x < bytes; ++x)
      out[x] = clamp[2 * centre[x] - out[x]];
  }
  return 0;
}

template class UnsharpFilter<Separable5Filter>;
template class UnsharpFilter<Separable7Filter>;
