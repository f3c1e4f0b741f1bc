#include "framework/drawing/StripePattern.h"

#include <cstdint>

namespace framework {

namespace {

// Interface thread only.
uint32_t sharedStep = 0;

uint8_t RotateRight(uint8_t row, uint32_t count) {
  count %= 8;
  return static_cast<uint8_t>((row >> count) | (row << ((8 - count) % 8)));
}

}  // namespace

BrushPattern AdvanceStripePattern() { return StripePatternAt(++sharedStep); }

BrushPattern StripePatternAt(uint32_t step) {
  BrushPattern pattern{};
  uint8_t row = RotateRight(0xF0, step);
  for (uint8_t& line : pattern) {
    line = row;
    row = RotateRight(row, 1);
  }
  return pattern;
}

}  // namespace framework
