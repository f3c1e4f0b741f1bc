#include "browser/core/BoxTransitions.h"

#include <algorithm>

namespace {

constexpr int16_t kBandWidth = 8;
constexpr int16_t kBandHeight = 6;

int16_t Add(int16_t a, int v) { return static_cast<int16_t>(a + v); }

}  // namespace

void BoxOutTransition::Begin(ShortRect* r) {
  area_ = *r;
  const int16_t x = static_cast<int16_t>(area_.right / 2);
  const int16_t y = static_cast<int16_t>(area_.bottom / 2);
  box_ = {Add(x, -kBandWidth / 2), Add(y, -kBandHeight / 2), Add(x, kBandWidth / 2),
          Add(y, kBandHeight / 2)};
  *r = box_;
  phase_ = 1;
}

bool BoxOutTransition::Step(ShortRect* r) {
  switch (phase_) {
    case 1:
      if (box_ == area_) return false;
      box_ = {std::max(Add(box_.left, -kBandWidth), area_.left),
              std::max(Add(box_.top, -kBandHeight), area_.top),
              std::min(Add(box_.right, kBandWidth), area_.right),
              std::min(Add(box_.bottom, kBandHeight), area_.bottom)};
      return Reveal(r, {Add(box_.left, kBandWidth), box_.top, Add(box_.right, -kBandWidth),
                        Add(box_.top, kBandHeight)});
    case 2:
      return Reveal(
          r, {Add(box_.right, -kBandWidth), box_.top, box_.right, Add(box_.bottom, -kBandHeight)});
    case 3:
      return Reveal(
          r, {Add(box_.left, kBandWidth), Add(box_.bottom, -kBandHeight), box_.right, box_.bottom});
    default:
      return Reveal(r, {box_.left, box_.top, Add(box_.left, kBandWidth), box_.bottom});
  }
}

void BoxInTransition::Begin(ShortRect* r) {
  area_ = *r;
  box_ = area_;
  *r = {0, 0, 1, 1};
  phase_ = 1;
}

bool BoxInTransition::Step(ShortRect* r) {
  switch (phase_) {
    case 1:
      if (box_.IsEmpty()) return false;
      return Reveal(r, {box_.left, box_.top, box_.right, Add(box_.top, kBandHeight)});
    case 2:
      return Reveal(r, {Add(box_.right, -kBandWidth), Add(box_.top, kBandHeight), box_.right,
                        Add(box_.bottom, -kBandHeight)});
    case 3:
      return Reveal(r, {box_.left, Add(box_.bottom, -kBandHeight), box_.right, box_.bottom});
    default: {
      const ShortRect band{box_.left, Add(box_.top, kBandHeight), Add(box_.left, kBandWidth),
                           Add(box_.bottom, -kBandHeight)};
      box_ = {Add(box_.left, kBandWidth), Add(box_.top, kBandHeight), Add(box_.right, -kBandWidth),
              Add(box_.bottom, -kBandHeight)};
      return Reveal(r, band);
    }
  }
}
