#include "browser/core/DissolveTransition.h"

#include <bit>

namespace {

// The taps of the maximal-length register, by its bit count.
constexpr uint32_t kTapMasks[33] = {
    0,         0,          0x3,        0x6,        0xC,        0x14,      0x30,
    0x60,      0xB8,       0x110,      0x240,      0x500,      0xCA0,     0x1B00,
    0x3500,    0x6000,     0xB400,     0x12000,    0x20400,    0x72000,   0x90000,
    0x140000,  0x300000,   0x400000,   0xD80000,   0x1200000,  0x3880000, 0x7200000,
    0x9000000, 0x14000000, 0x32800000, 0x48000000, 0xA3000000,
};

uint32_t CellCount(int16_t length, int16_t cell) {
  return length > 0 ? static_cast<uint32_t>((length + cell - 1) / cell) : 0;
}

}  // namespace

void DissolveTransition::Begin(ShortRect* r) {
  area_ = *r;
  columns_ = CellCount(area_.right, cellSize_);
  rows_ = CellCount(area_.bottom, cellSize_);
  columnBits_ = static_cast<uint32_t>(std::bit_width(columns_));
  tapMask_ = kTapMasks[columnBits_ + std::bit_width(rows_)];
  columnMask_ = (1u << columnBits_) - 1;
  state_ = 1;
  // Without cells the register would never come back to 1.
  finished_ = rows_ == 0 || columns_ == 0;
  // The register never yields the cell at (0, 0): it comes first.
  *r = {0, 0, cellSize_, cellSize_};
}

bool DissolveTransition::Step(ShortRect* r) {
  if (finished_) return false;
  for (;;) {
    const uint32_t cell = state_;
    const uint32_t row = cell >> columnBits_;
    const uint32_t column = cell & columnMask_;
    state_ = (cell & 1) ? tapMask_ ^ (cell >> 1) : cell >> 1;
    const bool usable = row < rows_ && column < columns_;
    if (state_ == 1) finished_ = true;
    if (usable) {
      const auto left = static_cast<int16_t>(column * cellSize_);
      const auto top = static_cast<int16_t>(row * cellSize_);
      *r = {left, top, static_cast<int16_t>(left + cellSize_),
            static_cast<int16_t>(top + cellSize_)};
      return true;
    }
    if (finished_) return false;
  }
}
