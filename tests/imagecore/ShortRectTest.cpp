/*
 * Checks the 16-bit rectangle whose right and bottom edges lie outside it. Most tests walk a
 * table: each copies a start rectangle, applies one operation, and compares both the changed
 * rectangle and the returned answer. Together they fix what happens with empty, reversed and null
 * input and with sums that leave the 16-bit range.
 */
#include "imagecore/base/ShortRect.h"

#include <gtest/gtest.h>
#include <ostream>

// Defined outside the unnamed namespace so that gtest's lookup by argument type can find it;
// otherwise failures would show raw bytes instead of coordinates.
std::ostream& operator<<(std::ostream& out, const ShortRect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Five rows high but without width, so one missing side is enough to make it empty.
const ShortRect kEmpty(3, 3, 3, 8);

// The result is what the rectangle holds after the call, and the answer is what the call returns.
struct PairCase {
  ShortRect a;
  ShortRect b;
  ShortRect result;
  bool answer;
};

TEST(ShortRect, UnionWith) {
  // An empty side is ignored as a whole: its coordinates don't stretch the result, so joining
  // kEmpty with (2, 2, 5, 5) gives just the latter.
  const PairCase cases[] = {
      {kEmpty, {2, 2, 5, 5}, {2, 2, 5, 5}, true},
      {{0, 0, 4, 4}, kEmpty, {0, 0, 4, 4}, true},
      {{0, 0, 4, 4}, {5, 5, 8, 8}, {0, 0, 8, 8}, true},
      {{2, -3, 6, 4}, {0, 0, 4, 9}, {0, -3, 6, 9}, true},
      {{5, 5, 1, 1}, {1, 2, 3, 4}, {1, 2, 3, 4}, true},  // reversed counts as empty
  };
  for (const PairCase& c : cases) {
    ShortRect r = c.a;
    EXPECT_EQ(r.UnionWith(&c.b), c.answer);
    EXPECT_EQ(r, c.result) << c.a << " with " << c.b;
    ShortRect u;
    u.Union(c.a, c.b);
    EXPECT_EQ(u, c.result) << "Union of " << c.a << " and " << c.b;
  }
  ShortRect r(0, 0, 4, 4);
  // A null pointer acts like an empty rectangle: the call succeeds and changes nothing.
  EXPECT_TRUE(r.UnionWith(nullptr));
  EXPECT_EQ(r, ShortRect(0, 0, 4, 4));
}

TEST(ShortRect, IntersectWith) {
  // The result takes the larger left and top and the smaller right and bottom. For separate
  // rectangles that gives left 5 and right 4, a reversed rectangle, so callers have to go by the
  // returned answer.
  const PairCase cases[] = {
      {{0, 0, 4, 4}, {5, 5, 8, 8}, {5, 5, 4, 4}, false},  // kept as computed
      {{0, 0, 4, 4}, {2, 1, 8, 3}, {2, 1, 4, 3}, true},
      {{0, 0, 4, 4}, {4, 0, 8, 4}, {4, 0, 4, 4}, false},  // touching edges share nothing
      {{-5, -5, 5, 5}, {-1, -2, 1, 2}, {-1, -2, 1, 2}, true},
  };
  for (const PairCase& c : cases) {
    ShortRect r = c.a;
    EXPECT_EQ(r.IntersectWith(c.b), c.answer) << c.a << " with " << c.b;
    EXPECT_EQ(r, c.result) << c.a << " with " << c.b;
    ShortRect i;
    EXPECT_EQ(i.Intersect(c.a, c.b), c.answer);
    EXPECT_EQ(i, c.result);
  }
}

TEST(ShortRect, CenterOn) {
  // The size stays and the position changes. The start is the other's middle less half the own
  // size, with both halves cut to whole numbers: 10 / 2 - 5 / 2 = 5 - 2 = 3. An empty rectangle on
  // either side fails and leaves the first one as it was.
  const PairCase cases[] = {
      {{0, 0, 5, 3}, {0, 0, 10, 10}, {3, 4, 8, 7}, true},
      {{0, 0, 4, 4}, {-9, -9, 0, 0}, {-6, -6, -2, -2}, true},  // halves round toward zero
      {{0, 0, 20, 2}, {0, 0, 4, 4}, {-8, 1, 12, 3}, true},       // larger than the other
      {{1, 1, 5, 5}, kEmpty, {1, 1, 5, 5}, false},
      {kEmpty, {0, 0, 10, 10}, kEmpty, false},
  };
  for (const PairCase& c : cases) {
    ShortRect r = c.a;
    EXPECT_EQ(r.CenterOn(&c.b), c.answer) << c.a << " on " << c.b;
    EXPECT_EQ(r, c.result) << c.a << " on " << c.b;
  }
  ShortRect r(1, 1, 5, 5);
  EXPECT_FALSE(r.CenterOn(nullptr));
  EXPECT_EQ(r, ShortRect(1, 1, 5, 5));
}

TEST(ShortRect, ContainsExcludesRightAndBottomEdges) {
  const ShortRect r(2, 3, 6, 8);
  struct Case {
    int16_t x, y;
    bool inside;
  };
  const Case cases[] = {
      {2, 3, true}, {5, 7, true}, {6, 3, false}, {2, 8, false},
      {1, 3, false}, {2, 2, false}, {6, 8, false},
  };
  // A type local to this test shows that ContainsPoint accepts whatever has x and y members.
  struct Point {
    int16_t x, y;
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(r.ContainsPoint(Point{c.x, c.y}), c.inside) << c.x << ", " << c.y;
  }
  EXPECT_FALSE(ShortRect(2, 2, 3, 3).IsEmpty()) << "one pixel";
  EXPECT_TRUE(ShortRect(2, 2, 2, 3).IsEmpty());
  EXPECT_TRUE(ShortRect(2, 2, 3, 2).IsEmpty());
}

TEST(ShortRect, MovesAndResizes) {
  struct Case {
    const char* what;
    // A member pointer lets one table drive all three operations, since they share a signature.
    void (ShortRect::*op)(int16_t, int16_t);
    ShortRect start;
    int16_t dx, dy;
    ShortRect result;
  };
  // Inflate moves each edge outward, so the width grows by twice dx. Deflating (1, 2, 5, 6) by 1
  // and 2 leaves top and bottom both at 4, an empty rectangle that is kept as computed.
  const Case cases[] = {
      {"Offset", &ShortRect::Offset, {1, 2, 5, 6}, 3, -4, {4, -2, 8, 2}},
      {"Inflate", &ShortRect::Inflate, {1, 2, 5, 6}, 1, 2, {0, 0, 6, 8}},
      {"Deflate", &ShortRect::Deflate, {1, 2, 5, 6}, 1, 2, {2, 4, 4, 4}},
      {"Deflate negative", &ShortRect::Deflate, {1, 2, 5, 6}, -1, -2, {0, 0, 6, 8}},
      // 16-bit sums wrap instead of leaving the range.
      {"Offset wraps", &ShortRect::Offset, {0, 0, 32767, 10}, 1, 0, {1, 0, -32768, 10}},
      {"Inflate wraps", &ShortRect::Inflate, {-32768, 0, 10, 10}, 1, 0, {32767, 0, 11, 10}},
  };
  for (const Case& c : cases) {
    ShortRect r = c.start;
    (r.*c.op)(c.dx, c.dy);
    EXPECT_EQ(r, c.result) << c.what;
  }
}

TEST(ShortRect, NormalizeSwapsReversedSides) {
  // The two axes are independent: one may be swapped while the other stays.
  const std::pair<ShortRect, ShortRect> cases[] = {
      {{5, 6, 1, 2}, {1, 2, 5, 6}},
      {{5, 2, 1, 6}, {1, 2, 5, 6}},
      {{1, 6, 5, 2}, {1, 2, 5, 6}},
      {{1, 2, 5, 6}, {1, 2, 5, 6}},
  };
  for (const auto& [start, result] : cases) {
    ShortRect r = start;
    r.Normalize();
    EXPECT_EQ(r, result) << start;
  }
}

}  // namespace
