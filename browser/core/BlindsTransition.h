#pragma once
// Blinds: in each of 16 passes every 32-pixel band of the area gets one line
// 2 pixels wide, the line moving 2 pixels down (or right) a pass.

#include <cstdint>

#include "browser/core/SDXTransition.h"

class BlindsTransition : public SDXTransition {
 public:
  // Horizontal lines that move down, or vertical lines that move right.
  explicit BlindsTransition(bool horizontalLines) : horizontal_(horizontalLines) {}

  void Begin(ShortRect* r) override;
  bool Step(ShortRect* r) override;

 private:
  // The rectangle's start and end on the moving axis, and the area's end there.
  int16_t& Start(ShortRect* r) const { return horizontal_ ? r->top : r->left; }
  int16_t& End(ShortRect* r) const { return horizontal_ ? r->bottom : r->right; }
  int16_t AreaEnd() const { return horizontal_ ? area_.bottom : area_.right; }

  bool horizontal_;
  int16_t pass_ = 0;
};
