#pragma once
// Filters whose square kernel is one row of taps applied down the columns,
// then along the rows: five or seven taps. Afterwards a threshold can keep
// the unfiltered value where the change is small (or, negative, where it is
// large), and a strength below 100 mixes the result with the unfiltered
// value.

#include <array>
#include <cstdint>
#include <vector>

#include "editor/core/filters/RowFilter.h"

class SeparableFilter : public RowFilter<SeparableFilter> {
 public:
  int16_t KernelSize() override { return static_cast<int16_t>(taps_.size()); }
  template <int Channels>
  int Rows(const filters::FilterRows& rows) const;

  // One weight of -2..2 per tap.
  void SetWeights(const std::vector<double>& weights);
  // 0..100; negative values give 0.
  void SetStrength(int16_t strength);
  // -192..192; 0 applies every change.
  void SetThreshold(int16_t threshold);
  int16_t Strength() const { return strength_; }
  int16_t Threshold() const { return threshold_; }

 protected:
  // The identity: 1.0 on the middle tap.
  explicit SeparableFilter(int taps);

 private:
  template <int Channels, int Taps>
  int Filter(const filters::FilterRows& rows) const;

  std::vector<int16_t> taps_;  // 2.14 weights
  int16_t strength_ = 100;
  std::array<uint8_t, 256> strengthTable_;  // i * strength / 100
  std::array<uint8_t, 256> restTable_;      // i - strengthTable_[i]
  int16_t threshold_ = 0;
  std::array<int16_t, 511> thresholdTable_;  // indexed by filtered - unfiltered + 255
};

class Separable5Filter : public SeparableFilter {
 public:
  Separable5Filter() : SeparableFilter(5) { SetWeights({0.2, 0.2, 0.2, 0.2, 0.2}); }
};

class Separable7Filter : public SeparableFilter {
 public:
  Separable7Filter() : SeparableFilter(7) { SetWeights({0.14, 0.14, 0.14, 0.16, 0.14, 0.14, 0.14}); }
};

// The Blur command's seven Gaussian taps.
class GaussianBlurFilter : public SeparableFilter {
 public:
  GaussianBlurFilter() : SeparableFilter(7) {
    SetWeights({0.0147, 0.0832, 0.2355, 0.3332, 0.2355, 0.0832, 0.0147});
  }
};
