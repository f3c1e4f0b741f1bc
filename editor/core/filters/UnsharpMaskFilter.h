#pragma once
// Sharpening by an unsharp mask: the blurred value b of the inner separable
// filter (with its strength and threshold) becomes 2 o - b, o being the
// unfiltered value. The five-tap one sharpens enlarged thumbnails, the
// seven-tap one serves the Sharpen command.

#include <cstdint>
#include <vector>

#include "editor/core/filters/SeparableFilter.h"

template <class Inner>
class UnsharpFilter : public ImageFilter {
 public:
  int16_t KernelSize() override { return inner_.KernelSize(); }
  int FilterRgbRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                    int32_t targetStride, int32_t sourceStride) override {
    return Sharpen(3, {target, source, columns, rows, targetStride, sourceStride});
  }
  int FilterGrayRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                     int32_t targetStride, int32_t sourceStride) override {
    return Sharpen(1, {target, source, columns, rows, targetStride, sourceStride});
  }

  // The inner filter's strength, 0..100.
  void SetAmount(int16_t amount) { inner_.SetStrength(amount); }
  void SetThreshold(int16_t threshold) { inner_.SetThreshold(threshold); }
  void SetWeights(const std::vector<double>& weights) { inner_.SetWeights(weights); }
  int16_t Amount() const { return inner_.Strength(); }

 private:
  int Sharpen(int channels, const filters::FilterRows& rows);

  Inner inner_;
};

using UnsharpMaskFilter = UnsharpFilter<Separable5Filter>;
using UnsharpMask7Filter = UnsharpFilter<Separable7Filter>;

extern template class UnsharpFilter<Separable5Filter>;
extern template class UnsharpFilter<Separable7Filter>;
