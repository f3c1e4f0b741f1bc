#pragma once
// How the image application starts the tiled memory manager: a budget
// derived from physical memory and a spill file that leaves a reserve of
// free disk space.

#include <cstdint>
#include <string>

namespace framework {

// Budget in KB: 7/10 of physical memory less 2560 KB, at least 3072 KB;
// computed in 64 bits and bounded to what the budget argument can carry.
uint32_t TmmBudgetKB(uint64_t physicalBytes);

struct SpillPlan {
  uint32_t reserveKB = 4096;
  uint32_t spillKB = 4096;
};

// Reserve and spill size 4096 KB each, cut to the free space: the reserve to
// the free space, the spill size to what is left beyond the reserve.
SpillPlan PlanSpill(uint64_t freeKB);

// Starts Tmm with the spill file "TMMSPILL.TMP" in `folder`: false when the
// reserve is below 1024 KB (after the error box for -6001) or Tmm refuses.
bool StartTiledMemory(uint64_t physicalBytes, const std::string& folder);

}  // namespace framework
