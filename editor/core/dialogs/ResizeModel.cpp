#include "editor/core/dialogs/ResizeModel.h"

#include "editor/core/dialogs/EditNumbers.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Typed sizes are kept within this, so the ratio cannot overflow; the check
// at OK refuses anything outside 8..8192 anyway.
constexpr long long kTypedLimit = 1'000'000'000;

long long TypedValue(const std::string& text) {
  return std::clamp(std::strtoll(text.c_str(), nullptr, 10), -kTypedLimit, kTypedLimit);
}

long long Proportional(long long typed, int other, int self) {
  if (self <= 0)
    return typed;
  const double value = static_cast<double>(typed) * other / self + 0.5;
  return std::clamp(static_cast<long long>(value), -kTypedLimit, kTypedLimit);
}

}  // namespace

ResizeModel::ResizeModel(int currentWidth, int currentHeight)
    : currentWidth_(currentWidth), currentHeight_(currentHeight) {}

void ResizeModel::SetParams(const ResizeParams& block) {
  width_ = block.width;
  height_ = block.height;
  keepAspect_ = block.keepAspect != 0;
  widthText_ = std::to_string(width_);
  heightText_ = std::to_string(height_);
}

void ResizeModel::TypeWidth(std::string text) {
  widthText_ = std::move(text);
  width_ = TypedValue(widthText_);
  widthEditedLast_ = true;
  if (keepAspect_)
    KeepRatio();
}

void ResizeModel::TypeHeight(std::string text) {
  heightText_ = std::move(text);
  height_ = TypedValue(heightText_);
  widthEditedLast_ = false;
  if (keepAspect_)
    KeepRatio();
}

void ResizeModel::ToggleKeepAspect() {
  keepAspect_ = !keepAspect_;
  if (keepAspect_)
    KeepRatio();
  widthText_ = std::to_string(width_);
  heightText_ = std::to_string(height_);
}

void ResizeModel::KeepRatio() {
  if (widthEditedLast_) {
    height_ = Proportional(width_, currentHeight_, currentWidth_);
    heightText_ = std::to_string(height_);
  } else {
    width_ = Proportional(height_, currentWidth_, currentHeight_);
    widthText_ = std::to_string(width_);
  }
}

bool ResizeModel::Validate(std::string& prompt) const {
  if (WholeNumberWithin(widthText_, kMinSide, kMaxSide) && WholeNumberWithin(heightText_, kMinSide, kMaxSide))
    return true;
  prompt = IntegerRangePrompt(kMinSide, kMaxSide);
  return false;
}

void ResizeModel::GetParams(ResizeParams& block) const {
  block.width = static_cast<int16_t>(std::clamp<long long>(width_, kMinSide, kMaxSide));
  block.height = static_cast<int16_t>(std::clamp<long long>(height_, kMinSide, kMaxSide));
  block.keepAspect = keepAspect_ ? 1 : 0;
}
