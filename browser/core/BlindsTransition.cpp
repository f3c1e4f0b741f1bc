#include "browser/core/BlindsTransition.h"

#include <algorithm>

namespace {
constexpr int16_t kPasses = 16;
constexpr int16_t kBandPitch = 32;
constexpr int16_t kLineWidth = 2;
}  // namespace

void BlindsTransition::Begin(ShortRect* r) {
  area_ = *r;
  pass_ = 0;
  *r = area_;
  Start(r) = 0;
  End(r) = kLineWidth;
}

bool BlindsTransition::Step(ShortRect* r) {
  int16_t& start = Start(r);
  int16_t& end = End(r);
  start = static_cast<int16_t>(start + kBandPitch);
  end = static_cast<int16_t>(end + kBandPitch);
  if (start >= AreaEnd()) {
    if (++pass_ == kPasses) return false;
    start = static_cast<int16_t>(pass_ * kLineWidth);
    end = static_cast<int16_t>(start + kLineWidth);
  }
  end = std::min(end, AreaEnd());
  return true;
}
