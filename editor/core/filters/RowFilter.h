#pragma once
// The base of the neighbourhood filters: both row calls go to the derived
// class's Rows<Channels>, so its loops are compiled for one and three
// bytes a pixel.

#include "editor/core/filters/FilterRows.h"
#include "imagecore/image/ImageFilter.h"

template <class Derived>
class RowFilter : public ImageFilter {
 public:
  int FilterRgbRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                    int32_t targetStride, int32_t sourceStride) override {
    return static_cast<Derived*>(this)->template Rows<3>({target, source, columns, rows, targetStride, sourceStride});
  }
  int FilterGrayRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                     int32_t targetStride, int32_t sourceStride) override {
    return static_cast<Derived*>(this)->template Rows<1>({target, source, columns, rows, targetStride, sourceStride});
  }
};
