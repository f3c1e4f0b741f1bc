#include "editor/core/filters/FilterChain.h"

#include <new>

#include "editor/core/filters/FilterRows.h"
#include "imagecore/image/Image.h"

int16_t FilterChain::KernelSize() {
  int half = 0;
  for (const auto& filter : filters_)
    half += filter->KernelSize() / 2;
  return static_cast<int16_t>(2 * half + 1);
}

int FilterChain::FilterRgbRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                               int32_t targetStride, int32_t sourceStride) {
  return FilterRows(3, target, source, columns, rows, targetStride, sourceStride);
}

int FilterChain::FilterGrayRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                                int32_t targetStride, int32_t sourceStride) {
  return FilterRows(1, target, source, columns, rows, targetStride, sourceStride);
}

int FilterChain::FilterRows(int pixelBytes, uint8_t* target, const uint8_t* source, int16_t columns,
                            int16_t rows, int32_t targetStride, int32_t sourceStride) {
  if (filters_.empty())
    return kStatusBadArgument;
  if (filters_.size() == 1)
    return filters::Run(*filters_.front(), pixelBytes, {target, source, columns, rows, targetStride, sourceStride});

  // Each filter's output shrinks by its kernel; the buffers keep the source's stride.
  const int grow = KernelSize() - 1;
  const int64_t bytes = int64_t{rows + grow} * sourceStride;
  std::unique_ptr<uint8_t[]> work[2] = {imagecore::AllocateBytes(bytes), imagecore::AllocateBytes(bytes)};
  if (!work[0] || !work[1])
    return kStatusNoMemory;
  int width = columns + grow;
  int height = rows + grow;
  const uint8_t* from = source;
  for (size_t i = 0; i < filters_.size(); ++i) {
    const int shrink = 2 * (filters_[i]->KernelSize() / 2);
    width -= shrink;
    height -= shrink;
    const bool last = i + 1 == filters_.size();
    uint8_t* to = last ? target : work[i % 2].get();
    if (const int status =
            filters::Run(*filters_[i], pixelBytes, {to, from, width, height, last ? targetStride : sourceStride,
                                                    sourceStride}))
      return status;
    from = to;
  }
  return kStatusOk;
}

ImageStatus FilterChain::Add(std::unique_ptr<ImageFilter> filter) {
  try {
    filters_.push_back(std::move(filter));
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  return kStatusOk;
}

std::unique_ptr<ImageFilter> FilterChain::RemoveLast() {
  if (filters_.empty())
    return nullptr;
  std::unique_ptr<ImageFilter> last = std::move(filters_.back());
  filters_.pop_back();
  return last;
}

ImageFilter* FilterChain::At(int16_t index) const {
  return index >= 0 && index < Count() ? filters_[static_cast<size_t>(index)].get() : nullptr;
}
