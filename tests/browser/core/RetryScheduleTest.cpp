#include "browser/core/RetrySchedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Waits(browser::RetrySchedule& schedule, int count) {
  std::vector<int> waits;
  for (int i = 0; i < count; ++i)
    waits.push_back(schedule.NextWaitMs());
  return waits;
}

TEST(RetrySchedule, FruitlessLooksDoubleTheWaitUpToTheCeilingAndAnArrivalStartsOver) {
  struct Case {
    int shortest, longest;
    std::vector<int> waits;
  } const cases[] = {
      {16, 500, {16, 32, 64, 128, 256, 500, 500}},
      {100, 100, {100, 100, 100}},
      {0, 4, {1, 2, 4, 4}},      // a wait is never 0: that would spin
      {50, 10, {50, 50, 50}},    // a ceiling below the start is the start
  };
  for (const Case& c : cases) {
    browser::RetrySchedule schedule(c.shortest, c.longest);
    EXPECT_EQ(c.waits, Waits(schedule, static_cast<int>(c.waits.size()))) << c.shortest << ".." << c.longest;
    schedule.Reset();
    EXPECT_EQ(c.waits.front(), schedule.NextWaitMs()) << c.shortest << ".." << c.longest;
  }
}

}  // namespace
