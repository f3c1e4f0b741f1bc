#include <gtest/gtest.h>

#include "framework/app/TmmSetup.h"

TEST(TmmSetup, BudgetFromPhysicalMemory) {
  struct Case {
    uint64_t bytes;
    uint32_t wantKB;
  };
  const Case cases[] = {
      {0, 3072},
      {4ull << 20, 3072},                          // 7/10 of 4 MB less 2560 KB is below the floor
      {16ull << 20, 16u * 1024 * 7 / 10 - 2560},   // 8908 KB
      {8ull << 30, static_cast<uint32_t>((8ull << 30) * 7 / 10 / 1024 - 2560)},  // needs more than 32-bit bytes
      {~0ull, 0xFFFFFFFFu},                        // bounded to what the budget carries
  };
  for (const Case& c : cases)
    EXPECT_EQ(framework::TmmBudgetKB(c.bytes), c.wantKB) << c.bytes;
}

TEST(TmmSetup, SpillPlanLeavesTheReserve) {
  struct Case {
    uint64_t freeKB;
    uint32_t reserveKB, spillKB;
  };
  const Case cases[] = {
      {1u << 20, 4096, 4096},
      {6144, 4096, 2048},
      {2048, 2048, 0},  // 2 MB free: all of it is the reserve
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    const framework::SpillPlan plan = framework::PlanSpill(c.freeKB);
    EXPECT_EQ(plan.reserveKB, c.reserveKB) << c.freeKB;
    EXPECT_EQ(plan.spillKB, c.spillKB) << c.freeKB;
  }
}
