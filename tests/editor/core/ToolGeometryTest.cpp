#include <gtest/gtest.h>

#include <vector>

#include "editor/core/tools/EllipsePolygon.h"
#include "editor/core/tools/RotationAngle.h"

namespace {

TEST(EllipsePolygon, TenByTenGivesSixteenPointsFromTheTopCentreRoundTheLeft) {
  const std::vector<ShortPoint> expected = {{5, 0}, {2, 1}, {1, 2}, {0, 5}, {0, 4}, {1, 7}, {2, 8}, {5, 9},
                                            {4, 9}, {7, 8}, {8, 7}, {9, 4}, {9, 5}, {8, 2}, {7, 1}, {4, 0}};
  EXPECT_EQ(EllipsePolygon(ShortRect(0, 0, 9, 9)), expected);
}

TEST(EllipsePolygon, ASinglePointGivesFourCopiesOfIt) {
  const std::vector<ShortPoint> four(4, ShortPoint{3, 7});
  EXPECT_EQ(EllipsePolygon(ShortRect(3, 7, 3, 7)), four);
}

TEST(EllipsePolygon, NeverMoreThanTheLimitAndStaysInItsBox) {
  const ShortRect boxes[] = {ShortRect(0, 0, 32000, 32000), ShortRect(0, 0, 2, 30000), ShortRect(-100, 5, 300, 6)};
  for (const ShortRect& box : boxes) {
    const std::vector<ShortPoint> points = EllipsePolygon(box);
    EXPECT_LE(points.size(), kMaxEllipsePoints) << box.right << "x" << box.bottom;
    EXPECT_GE(points.size(), 4u);
    for (const ShortPoint& point : points) {
      EXPECT_TRUE(point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom)
          << point.x << "," << point.y;
    }
  }
}

TEST(RotationAngle, AnglesAboutThePivotRunClockwiseAsNegativeTenths) {
  struct Case {
    ShortPoint q;
    int16_t angle;
  };
  const Case cases[] = {
      {{1, 0}, 0},     {{0, 1}, -900},   {{-1, 0}, -1800}, {{0, -1}, -2700},
      {{1, 1}, -450},  {{1, -1}, -3150}, {{-1, 1}, -1350}, {{-1, -1}, -2250},
      {{2, 1}, -265},  {{0, 0}, 0},
  };
  const ShortPoint pivot{100, 50};
  for (const Case& c : cases) {
    const ShortPoint q{static_cast<int16_t>(pivot.x + c.q.x), static_cast<int16_t>(pivot.y + c.q.y)};
    EXPECT_EQ(AngleAbout(pivot, q), c.angle) << c.q.x << "," << c.q.y;
  }
}

TEST(RotationAngle, AWholeTurnFoldsToNothing) {
  const std::pair<int32_t, int16_t> cases[] = {{3600, 0}, {-3600, 0}, {3599, 3599}, {-3599, -3599},
                                               {4000, 400}, {-4500, -900}, {0, 0}};
  for (const auto& [angle, folded] : cases)
    EXPECT_EQ(FoldAngle(angle), folded) << angle;
}

}  // namespace
