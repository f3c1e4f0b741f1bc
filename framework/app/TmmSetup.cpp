#include "framework/app/TmmSetup.h"

#include <algorithm>
#include <limits>

#include "framework/hooks/AppHooks.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/tmm/Tmm.h"
#include "imagecore/tmm/TmmSpillFile.h"
#include "platform/File.h"

namespace framework {

namespace {
constexpr uint32_t kMinimumBudgetKB = 3072;
constexpr uint32_t kMinimumReserveKB = 1024;
constexpr int16_t kTooLittleDiskSpace = -6001;
}  // namespace

uint32_t TmmBudgetKB(uint64_t physicalBytes) {
  // 7/10 of the bytes without overflowing 64 bits.
  const uint64_t share = physicalBytes / 10 * 7 + physicalBytes % 10 * 7 / 10;
  const uint64_t kb = share / 1024;
  if (kb < uint64_t{kMinimumBudgetKB} + 2560)
    return kMinimumBudgetKB;
  return static_cast<uint32_t>(std::min<uint64_t>(kb - 2560, std::numeric_limits<uint32_t>::max()));
}

SpillPlan PlanSpill(uint64_t freeKB) {
  SpillPlan plan;
  plan.reserveKB = static_cast<uint32_t>(std::min<uint64_t>(plan.reserveKB, freeKB));
  plan.spillKB = static_cast<uint32_t>(std::min<uint64_t>(plan.spillKB, freeKB - plan.reserveKB));
  return plan;
}

bool StartTiledMemory(uint64_t physicalBytes, const std::string& folder) {
  uint64_t freeBytes = 0;
  if (!platform::FreeDiskSpace(folder, freeBytes))
    freeBytes = 0;
  const SpillPlan plan = PlanSpill(freeBytes / 1024);
  if (plan.reserveKB < kMinimumReserveKB) {
    ShowErrorBox(kTooLittleDiskSpace, kTooLittleDiskSpace);
    return false;
  }
  const std::string path = folder + "/" + tmm::kSpillFileName;
  const TmmSpillDrive drive{path.c_str(), plan.spillKB, plan.reserveKB};
  return TmmStartup(0, TmmBudgetKB(physicalBytes), 1, &drive, UndoTrimCallback) == 0;
}

}  // namespace framework
