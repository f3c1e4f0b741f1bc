#include "platform/Ticks.h"
#include "platform/ProgramDir.h"

#include <gtest/gtest.h>

namespace {

TEST(Ticks, ComparisonsSurviveTheWrap) {
  struct Case { uint32_t a, b; bool after; int32_t diff; };
  const Case cases[] = {
      {10, 5, true, 5},
      {5, 10, false, -5},
      {3, 0xFFFFFFF0u, true, 19},   // a wrapped past zero
      {0xFFFFFFF0u, 3, false, -19},
      {7, 7, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::TickAfter(c.a, c.b), c.after) << c.a << " vs " << c.b;
    EXPECT_EQ(platform::TickDiff(c.a, c.b), c.diff) << c.a << " vs " << c.b;
  }
}

TEST(Ticks, InjectedClockAndDelayHookReplaceTheRealOnes) {
  uint32_t fake = 0xFFFFFF00u;
  platform::SetTickSource([&] { return fake; });
  platform::SetDelayHook([&](uint32_t ms) { fake += ms; });
  const uint32_t start = platform::TickCount();
  platform::Delay(0x200);
  EXPECT_EQ(platform::TickDiff(platform::TickCount(), start), 0x200);
  platform::SetTickSource({});
  platform::SetDelayHook({});
  const uint32_t t0 = platform::TickCount();
  platform::Delay(5);
  EXPECT_GE(platform::TickDiff(platform::TickCount(), t0), 5);
}

TEST(ProgramDir, IsTheFolderOfTheTestExecutable) {
  const std::string dir = platform::ProgramDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_NE(dir.back(), '/');
}

}  // namespace
