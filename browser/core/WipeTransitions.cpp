#include "browser/core/WipeTransitions.h"

#include <algorithm>

namespace {
constexpr int16_t kBand = 8;
}  // namespace

void WipeDownTransition::Begin(ShortRect* r) {
  area_ = *r;
  *r = {0, 0, area_.right, kBand};
}

bool WipeDownTransition::Step(ShortRect* r) {
  if (r->bottom >= area_.bottom) return false;
  r->top = static_cast<int16_t>(r->top + kBand);
  r->bottom = std::min<int16_t>(static_cast<int16_t>(r->bottom + kBand), area_.bottom);
  return true;
}

void WipeUpTransition::Begin(ShortRect* r) {
  area_ = *r;
  *r = {0, static_cast<int16_t>(area_.bottom - kBand), area_.right, area_.bottom};
}

bool WipeUpTransition::Step(ShortRect* r) {
  if (r->top <= 0) return false;
  r->bottom = static_cast<int16_t>(r->bottom - kBand);
  r->top = std::max<int16_t>(static_cast<int16_t>(r->top - kBand), 0);
  return true;
}

void WipeLeftTransition::Begin(ShortRect* r) {
  area_ = *r;
  *r = {static_cast<int16_t>(area_.right - kBand), 0, area_.right, area_.bottom};
}

bool WipeLeftTransition::Step(ShortRect* r) {
  if (r->left <= 0) return false;
  r->right = static_cast<int16_t>(r->right - kBand);
  r->left = std::max<int16_t>(static_cast<int16_t>(r->left - kBand), 0);
  return true;
}

void WipeRightTransition::Begin(ShortRect* r) {
  area_ = *r;
  *r = {0, 0, kBand, area_.bottom};
}

bool WipeRightTransition::Step(ShortRect* r) {
  if (r->right >= area_.right) return false;
  r->left = static_cast<int16_t>(r->left + kBand);
  r->right = std::min<int16_t>(static_cast<int16_t>(r->right + kBand), area_.right);
  return true;
}
