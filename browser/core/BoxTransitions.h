#pragma once
// Boxes: the area revealed ring by ring, each ring in four bands (top,
// right, bottom, left) 6 pixels high or 8 wide; box out grows from the
// centre, box in closes from the edges.

#include <cstdint>

#include "browser/core/SDXTransition.h"

// The box and the band of its ring that comes next (1 to 4).
class BoxTransition : public SDXTransition {
 protected:
  // The band becomes the step's rectangle and the next band's turn comes; true.
  bool Reveal(ShortRect* r, const ShortRect& band) {
    *r = band;
    phase_ = static_cast<int16_t>(phase_ % 4 + 1);
    return true;
  }

  ShortRect box_;
  int16_t phase_ = 1;
};

class BoxOutTransition : public BoxTransition {
 public:
  void Begin(ShortRect* r) override;
  bool Step(ShortRect* r) override;
};

class BoxInTransition : public BoxTransition {
 public:
  void Begin(ShortRect* r) override;
  bool Step(ShortRect* r) override;
};
