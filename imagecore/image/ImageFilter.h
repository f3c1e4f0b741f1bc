#pragma once
// A row filter over a square neighbourhood, run by FilterView. Filters belong
// to the editor's commands and are lent to views for the views' lifetime.

#include <cstdint>

class ImageFilter {
 public:
  virtual ~ImageFilter() = default;

  // Side of the neighbourhood in pixels (1 for point operations). The view
  // hands the filter KernelSize() / 2 extra pixels on every side.
  virtual int16_t KernelSize() = 0;

  // Writes exactly columns x rows pixels of three bytes into the target from
  // a source block that is the target rectangle grown by KernelSize() / 2 on
  // every side (its first byte at the grown block's top-left pixel). 0 on
  // success; the view reports any other answer as out of memory.
  virtual int FilterRgbRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                            int32_t targetStride, int32_t sourceStride) = 0;
  // The same with pixels of one byte.
  virtual int FilterGrayRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                             int32_t targetStride, int32_t sourceStride) = 0;
};
