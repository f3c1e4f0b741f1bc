/*
 * Checks how a table of zoom ratios is walked, when the picture's size stops an enlargement and
 * which tables are refused. The fixture installs fifteen ratios from 8:1 down to 1:8 and sets up
 * two modes, chosen by the last argument of the zoom calls: mode 0 moves along the table, mode 1
 * doubles or halves. The ratio comes back through an out parameter, next to a status that is 0 on
 * success.
 */
#include "framework/drawing/ZoomSteps.h"

#include <iterator>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr ZoomRatio kFifteen[] = {{8, 1}, {7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1},
                                  {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}};
// Even at 8:1 this is 5120 by 3840, so the picture's size doesn't limit the cases that use it.
constexpr ShortPoint kSmall{640, 480};

class ZoomStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(steps_.SetSteps(kFifteen, std::size(kFifteen)), 0);
    steps_.SetDoubling(1, true);
    steps_.SetDoubling(0, false);
  }
  ZoomSteps steps_;
};

// Uses no fixture, because the fixture's own table would already be the instance and the first
// check would fail.
TEST(ZoomStepsInstance, TheTableIsTheInstanceWhileItLives) {
  EXPECT_EQ(ZoomSteps::Instance(), nullptr);
  {
    ZoomSteps steps;
    EXPECT_EQ(ZoomSteps::Instance(), &steps);
  }
  EXPECT_EQ(ZoomSteps::Instance(), nullptr);
}

TEST_F(ZoomStepsTest, StepsFollowTheTable) {
  // The ratio 3:2 steps as if it stood at the next lower entry, 1:1: in gives 2:1 and out gives
  // 1:2. The capped rows agree with a side limit of 32767: 5000 * 6 = 30000 fits, 5000 * 7 = 35000
  // does not. On a bad argument the out ratio is the current one.
  const struct {
    const char* name;
    ShortPoint size;
    ZoomRatio current;
    bool in;
    int result;
    ZoomRatio expected;
  } cases[] = {
      {"in from 1:1", kSmall, {1, 1}, true, 0, {2, 1}},
      {"in from 1:8", kSmall, {1, 8}, true, 0, {1, 7}},
      {"in at the largest", kSmall, {8, 1}, true, 0, {8, 1}},
      {"out from 1:1", kSmall, {1, 1}, false, 0, {1, 2}},
      {"out at the smallest", kSmall, {1, 8}, false, 0, {1, 8}},
      {"in from a ratio off the table", kSmall, {3, 2}, true, 0, {2, 1}},
      {"out from a ratio off the table", kSmall, {3, 2}, false, 0, {1, 2}},
      {"in capped by the picture's width", {5000, 3000}, {5, 1}, true, 0, {6, 1}},
      {"in beyond the cap", {5000, 3000}, {6, 1}, true, 0, {6, 1}},
      {"in capped by the height", {100, 6000}, {4, 1}, true, 0, {5, 1}},
      {"out below the table", kSmall, {1, 9}, false, ZoomSteps::kBadArgument, {1, 9}},
      {"a zero denominator", kSmall, {1, 0}, true, ZoomSteps::kBadArgument, {1, 0}},
  };
  for (const auto& c : cases) {
    ZoomRatio out{};
    const int result = c.in ? steps_.ZoomIn(c.size, c.current, out, 0) : steps_.ZoomOut(c.size, c.current, out, 0);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST_F(ZoomStepsTest, APictureTooLargeForEveryEnlargementStaysAtOneToOne) {
  ZoomRatio out{};
  // Even 2:1 would make the width 40000, so the search goes past every enlargement down to 1:1.
  EXPECT_EQ(steps_.FindStep({20000, 100}, {8, 1}, out), 0);
  EXPECT_EQ(out, (ZoomRatio{1, 1}));
  EXPECT_FALSE(steps_.CanZoomIn({20000, 100}, {1, 1}, 0));
  EXPECT_EQ(steps_.FindStep({32767, 32767}, {8, 1}, out), 0);
  EXPECT_EQ(out, (ZoomRatio{1, 1}));
}

TEST_F(ZoomStepsTest, DoublingModeDoublesAndHalvesWithinTheTable) {
  // At 8:1 and 1:8 the doubled or halved ratio would leave the table, so the current one stays.
  // Half of 3:1 is 3:2, which is not an entry, and the next lower one, 1:1, is taken.
  const struct {
    ZoomRatio current;
    bool in;
    ZoomRatio expected;
  } cases[] = {
      {{1, 1}, true, {2, 1}}, {{2, 1}, true, {4, 1}}, {{8, 1}, true, {8, 1}},   {{4, 1}, false, {2, 1}},
      {{1, 4}, false, {1, 8}}, {{1, 8}, false, {1, 8}}, {{3, 1}, true, {6, 1}}, {{3, 1}, false, {1, 1}},
  };
  for (const auto& c : cases) {
    ZoomRatio out{};
    const int result = c.in ? steps_.ZoomIn(kSmall, c.current, out, 1) : steps_.ZoomOut(kSmall, c.current, out, 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, c.expected) << c.current.numerator << ":" << c.current.denominator << (c.in ? " in" : " out");
  }
}

TEST_F(ZoomStepsTest, CanZoomComparesValuesNotPairs) {
  // Both entries have the value 1, so neither counts as a step from the other.
  const ZoomRatio halves[] = {{2, 2}, {1, 1}};
  ASSERT_EQ(steps_.SetSteps(halves, 2), 0);
  EXPECT_FALSE(steps_.CanZoomIn(kSmall, {1, 1}, 0));
  EXPECT_FALSE(steps_.CanZoomOut(kSmall, {2, 2}, 0));
  ASSERT_EQ(steps_.SetSteps(kFifteen, std::size(kFifteen)), 0);
  EXPECT_FALSE(steps_.CanZoomIn(kSmall, {8, 1}, 0));
  EXPECT_TRUE(steps_.CanZoomIn(kSmall, {1, 1}, 0));
  // 2:16 equals 1:8, the smallest entry, so nothing lies below it.
  EXPECT_FALSE(steps_.CanZoomOut(kSmall, {2, 16}, 0));
  EXPECT_TRUE(steps_.CanZoomOut(kSmall, {2, 2}, 0));
}

TEST_F(ZoomStepsTest, BadTablesAreRefusedAndTheOldOneKept) {
  // The first entry is valid, so a table is refused for a zero in a later entry too.
  const ZoomRatio zeroPart[] = {{1, 1}, {0, 1}};
  EXPECT_EQ(steps_.SetSteps(kFifteen, 0), ZoomSteps::kBadArgument);
  EXPECT_EQ(steps_.SetSteps(kFifteen, -1), ZoomSteps::kBadArgument);
  EXPECT_EQ(steps_.SetSteps(nullptr, 3), ZoomSteps::kBadArgument);
  EXPECT_EQ(steps_.SetSteps(zeroPart, 2), ZoomSteps::kBadArgument);
  EXPECT_EQ(steps_.Steps(), std::vector<ZoomRatio>(std::begin(kFifteen), std::end(kFifteen)));
}

TEST(ZoomStepsEmpty, WithoutATableNothingIsFound) {
  ZoomSteps steps;
  ZoomRatio out{};
  EXPECT_EQ(steps.FindStep(kSmall, {3, 2}, out), ZoomSteps::kBadArgument);
  // Even on failure the out ratio receives the one asked for.
  EXPECT_EQ(out, (ZoomRatio{3, 2}));
  EXPECT_FALSE(steps.CanZoomIn(kSmall, {1, 1}, 0));
}

}  // namespace
