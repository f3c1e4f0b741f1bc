#pragma once
// Filters run one after the other as one filter: each reads what the one
// before it wrote, in two work buffers used in turn. The chain owns its
// filters.

#include <memory>
#include <vector>

#include "imagecore/image/ImageFilter.h"
#include "imagecore/image/ImageTypes.h"

class FilterChain : public ImageFilter {
 public:
  FilterChain() = default;
  FilterChain(const FilterChain&) = delete;
  FilterChain& operator=(const FilterChain&) = delete;

  // Twice the sum of the filters' half kernels, plus one.
  int16_t KernelSize() override;
  int FilterRgbRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                    int32_t targetStride, int32_t sourceStride) override;
  int FilterGrayRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                     int32_t targetStride, int32_t sourceStride) override;

  // Appends the filter; 2 (the filter deleted) when memory is short.
  ImageStatus Add(std::unique_ptr<ImageFilter> filter);
  // The last filter handed back; null for an empty chain.
  std::unique_ptr<ImageFilter> RemoveLast();
  int16_t Count() const { return static_cast<int16_t>(filters_.size()); }
  ImageFilter* At(int16_t index) const;
  void Clear() { filters_.clear(); }

 private:
  int FilterRows(int pixelBytes, uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                 int32_t targetStride, int32_t sourceStride);

  std::vector<std::unique_ptr<ImageFilter>> filters_;
};
