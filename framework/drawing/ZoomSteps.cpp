#include "framework/drawing/ZoomSteps.h"

#include <cstddef>
#include <new>
#include <utility>

namespace {

ZoomSteps* instance = nullptr;

constexpr int32_t kMaxZoomedSize = 32767;

// A ratio shrinking the picture always fits; an enlarging one fits when the
// numerator times each side stays within the limit.
bool Fits(ZoomRatio ratio, ShortPoint size) {
  if (ratio.numerator <= ratio.denominator)
    return true;
  return int32_t{ratio.numerator} * size.x <= kMaxZoomedSize && int32_t{ratio.numerator} * size.y <= kMaxZoomedSize;
}

// a <= b as values; both have positive denominators.
bool NotAbove(ZoomRatio a, int64_t numerator, int64_t denominator) {
  return a.numerator * denominator <= numerator * a.denominator;
}

bool SameValue(ZoomRatio a, ZoomRatio b) {
  return int32_t{a.numerator} * b.denominator == int32_t{b.numerator} * a.denominator;
}

}  // namespace

ZoomSteps::ZoomSteps() { instance = this; }

ZoomSteps::~ZoomSteps() {
  if (instance == this)
    instance = nullptr;
}

ZoomSteps* ZoomSteps::Instance() { return instance; }

int ZoomSteps::SetSteps(const ZoomRatio* ratios, int16_t count) {
  if (!ratios || count < 1)
    return kBadArgument;
  for (int16_t i = 0; i < count; ++i) {
    if (ratios[i].numerator < 1 || ratios[i].denominator < 1)
      return kBadArgument;
  }
  std::vector<ZoomRatio> steps;
  try {
    steps.assign(ratios, ratios + count);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  steps_ = std::move(steps);
  return 0;
}

int ZoomSteps::FindStep(ShortPoint size, ZoomRatio ratio, ZoomRatio& out, int16_t* index) const {
  out = ratio;
  return FindValue(size, ratio.numerator, ratio.denominator, out, index);
}

int ZoomSteps::FindValue(ShortPoint size, int32_t numerator, int32_t denominator, ZoomRatio& out,
                         int16_t* index) const {
  if (numerator < 1 || denominator < 1)
    return kBadArgument;
  for (size_t i = 0; i < steps_.size(); ++i) {
    const ZoomRatio step = steps_[i];
    if (NotAbove(step, numerator, denominator) && Fits(step, size)) {
      out = step;
      if (index)
        *index = static_cast<int16_t>(i);
      return 0;
    }
  }
  return kBadArgument;
}

int ZoomSteps::ZoomIn(ShortPoint size, ZoomRatio current, ZoomRatio& out, int mode) const {
  out = current;
  if (doubling_[mode != 0])
    return FindValue(size, 2 * int32_t{current.numerator}, current.denominator, out, nullptr);
  ZoomRatio candidate = current;
  int16_t index = 0;
  if (FindStep(size, current, out, &index) == 0 && index > 0)
    candidate = steps_[index - 1];
  out = current;
  return FindValue(size, candidate.numerator, candidate.denominator, out, nullptr);
}

int ZoomSteps::ZoomOut(ShortPoint size, ZoomRatio current, ZoomRatio& out, int mode) const {
  out = current;
  if (doubling_[mode != 0] && FindValue(size, current.numerator, 2 * int32_t{current.denominator}, out, nullptr) == 0)
    return 0;
  int16_t index = 0;
  const int result = FindStep(size, current, out, &index);
  if (result != 0)
    return result;
  if (static_cast<size_t>(index) + 1 < steps_.size())
    out = steps_[index + 1];
  return 0;
}

bool ZoomSteps::CanZoomIn(ShortPoint size, ZoomRatio current, int mode) const {
  ZoomRatio out;
  return ZoomIn(size, current, out, mode) == 0 && !SameValue(out, current);
}

bool ZoomSteps::CanZoomOut(ShortPoint size, ZoomRatio current, int mode) const {
  ZoomRatio out;
  return ZoomOut(size, current, out, mode) == 0 && !SameValue(out, current);
}
