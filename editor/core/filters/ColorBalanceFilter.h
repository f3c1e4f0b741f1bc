#pragma once
// Point filters that add an offset to each colour channel of RGB pixels,
// saturated; grey pixels pass unchanged. Colour balance turns three
// percentages into the offsets, each channel's own pulling the other two.

#include <cstdint>

#include "imagecore/image/ImageFilter.h"

class RgbOffsetFilter : public ImageFilter {
 public:
  int16_t KernelSize() override { return 1; }
  int FilterRgbRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                    int32_t targetStride, int32_t sourceStride) override;
  int FilterGrayRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                     int32_t targetStride, int32_t sourceStride) override;

  int16_t RedOffset() const { return red_; }
  int16_t GreenOffset() const { return green_; }
  int16_t BlueOffset() const { return blue_; }

 protected:
  RgbOffsetFilter() = default;
  int16_t red_ = 0;
  int16_t green_ = 0;
  int16_t blue_ = 0;
};

// How much a channel's percentage moves its own offset and the other two's,
// in hundredths.
struct BalanceWeight {
  int16_t own;
  int16_t others;
};

class ColorBalanceFilter : public RgbOffsetFilter {
 public:
  static constexpr BalanceWeight kRedWeight{25, 15};
  static constexpr BalanceWeight kGreenWeight{20, 20};
  static constexpr BalanceWeight kBlueWeight{35, 5};

  ColorBalanceFilter() { SetBalance(0, 0, 0); }
  // Percentages of -100..100.
  void SetBalance(int16_t red, int16_t green, int16_t blue, BalanceWeight redWeight = kRedWeight,
                  BalanceWeight greenWeight = kGreenWeight, BalanceWeight blueWeight = kBlueWeight);
};
