#pragma once
// Rectangle of 16-bit coordinates; right and bottom are exclusive. Sums that
// leave the 16-bit range wrap as 16-bit arithmetic does.

#include <cstdint>

struct ShortRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;

  ShortRect() = default;
  ShortRect(int16_t l, int16_t t, int16_t r, int16_t b) : left(l), top(t), right(r), bottom(b) {}

  void Offset(int16_t dx, int16_t dy);
  void Inflate(int16_t dx, int16_t dy);
  void Deflate(int16_t dx, int16_t dy);

  bool Contains(int16_t x, int16_t y) const {
    return left <= x && x < right && top <= y && y < bottom;
  }
  // Any point type with 16-bit members x and y.
  template <class Point>
  bool ContainsPoint(const Point& point) const {
    return Contains(point.x, point.y);
  }

  bool IsEmpty() const { return !(top < bottom && left < right); }
  bool operator==(const ShortRect&) const = default;

  // A missing or empty other leaves this unchanged; an empty this takes the
  // other; else the bounding rectangle of both. Always true.
  bool UnionWith(const ShortRect* other);
  bool Union(const ShortRect& first, const ShortRect& second);

  // The overlap, kept as computed even when empty; true when not empty.
  bool IntersectWith(const ShortRect& other);
  bool Intersect(const ShortRect& first, const ShortRect& second);

  // Keeps the size and puts the centre on the other's centre; false, and
  // nothing changed, when either rectangle is empty or the other is missing.
  bool CenterOn(const ShortRect* other);

  // Swaps reversed sides.
  void Normalize();
};

static_assert(sizeof(ShortRect) == 8);
