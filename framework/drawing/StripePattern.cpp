#include "framework/drawing/StripePattern.h"

#include <cstdint>

namespace framework {

namespace {

// Interface thread only.
uint8_t currentRow = 0xF0;

uint8_t RotateRight(uint8_t row) { return static_cast<uint8_t>((row >> 1) | (row << 7)); }

}  // namespace

BrushPattern AdvanceStripePattern() {
  currentRow = RotateRight(currentRow);
  BrushPattern pattern{};
  uint8_t row = currentRow;
  for (uint8_t& line : pattern) {
    line = row;
    row = RotateRight(row);
  }
  return pattern;
}

}  // namespace framework
