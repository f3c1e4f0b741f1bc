#pragma once
// A 3 x 3 weighted sum over each channel: nine weights in reading order
// (above-left to below-right), saturated to a byte.

#include <array>
#include <cstdint>

#include "editor/core/filters/FilterRows.h"
#include "editor/core/filters/RowFilter.h"

struct Kernel3Weights {
  // The identity kernel: 1.0 in the centre.
  Kernel3Weights();
  void SetWeights(const std::array<double, 9>& weights);

  std::array<int32_t, 9> fixed;  // 16.16
};

class Kernel3Filter : public RowFilter<Kernel3Filter> {
 public:
  Kernel3Filter() = default;
  void SetWeights(const std::array<double, 9>& weights) { weights_.SetWeights(weights); }

  int16_t KernelSize() override { return 3; }
  template <int Channels>
  int Rows(const filters::FilterRows& rows) const;

 private:
  Kernel3Weights weights_;
};
