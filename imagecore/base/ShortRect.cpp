/*
 * Moves, resizes, combines and centres rectangles with 16-bit sides. Sums are computed as int and
 * narrowed by Wrap16, while union and intersection only pick existing sides. Results may have
 * reversed sides, which IsEmpty reports as empty and Normalize puts in order.
 */
#include "imagecore/base/ShortRect.h"

#include <algorithm>
#include <utility>

namespace {

// Sums are taken in int; the stored value keeps the low 16 bits.
int16_t Wrap16(int value) { return static_cast<int16_t>(value); }

}  // namespace

void ShortRect::Offset(int16_t dx, int16_t dy) {
  // A side at 32767 moved by 1 becomes -32768.
  left = Wrap16(left + dx);
  right = Wrap16(right + dx);
  top = Wrap16(top + dy);
  bottom = Wrap16(bottom + dy);
}

void ShortRect::Inflate(int16_t dx, int16_t dy) {
  left = Wrap16(left - dx);
  top = Wrap16(top - dy);
  right = Wrap16(right + dx);
  bottom = Wrap16(bottom + dy);
}

// Taking off more than half a side's length reverses the two edges, leaving an empty rectangle.
void ShortRect::Deflate(int16_t dx, int16_t dy) { Inflate(Wrap16(-dx), Wrap16(-dy)); }

bool ShortRect::UnionWith(const ShortRect* other) {
  if (!other || other->IsEmpty())
    return true;
  if (IsEmpty()) {
    *this = *other;
    return true;
  }
  left = std::min(left, other->left);
  top = std::min(top, other->top);
  right = std::max(right, other->right);
  bottom = std::max(bottom, other->bottom);
  return true;
}

bool ShortRect::Union(const ShortRect& first, const ShortRect& second) {
  *this = first;
  return UnionWith(&second);
}

bool ShortRect::IntersectWith(const ShortRect& other) {
  left = std::max(left, other.left);
  top = std::max(top, other.top);
  right = std::min(right, other.right);
  bottom = std::min(bottom, other.bottom);
  // Disjoint sides cross over: 0..10 with 20..30 leaves left 20 and right 10, which counts as
  // empty.
  return !IsEmpty();
}

bool ShortRect::Intersect(const ShortRect& first, const ShortRect& second) {
  *this = first;
  return IntersectWith(second);
}

bool ShortRect::CenterOn(const ShortRect* other) {
  if (!other || other->IsEmpty() || IsEmpty())
    return false;
  const int width = right - left;
  const int height = bottom - top;
  // Each half is truncated on its own: a width of 5 centred on 0..10 starts at 5 - 2 = 3 and ends
  // at 8. Deriving right from newLeft keeps the width exact.
  const int newLeft = (other->left + other->right) / 2 - width / 2;
  const int newTop = (other->top + other->bottom) / 2 - height / 2;
  left = Wrap16(newLeft);
  top = Wrap16(newTop);
  right = Wrap16(newLeft + width);
  bottom = Wrap16(newTop + height);
  return true;
}

void ShortRect::Normalize() {
  if (right < left)
    std::swap(left, right);
  if (bottom < top)
    std::swap(top, bottom);
}
