#pragma once
// The digital dissolve: square cells of the area revealed one at a time in
// a scattered order that visits every cell once, drawn from a maximal-length
// shift register over the cells' row and column bits.

#include <cstdint>

#include "browser/core/SDXTransition.h"

class DissolveTransition : public SDXTransition {
 public:
  // Cells of 2, 4 or 16 pixels.
  explicit DissolveTransition(int16_t cellSize) : cellSize_(cellSize) {}

  void Begin(ShortRect* r) override;
  bool Step(ShortRect* r) override;

 private:
  bool finished_ = false;
  uint32_t rows_ = 0;
  uint32_t columns_ = 0;
  uint32_t tapMask_ = 0;
  uint32_t columnBits_ = 0;
  uint32_t columnMask_ = 0;
  uint32_t state_ = 1;
  int16_t cellSize_;
};
