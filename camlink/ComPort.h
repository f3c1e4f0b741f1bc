#pragma once
// What the link shares with the Com functions beyond their exported names.

#include <cstddef>
#include <cstdint>

namespace camlink {

// Reading a line until it falls quiet stops after 64 KiB or 2 seconds, so a
// line that never falls quiet cannot hold the caller.
inline constexpr size_t kDrainMaxBytes = 64 * 1024;
inline constexpr uint32_t kDrainMaxMs = 2000;

bool DrainLimitReached(uint32_t startTick, size_t bytes);

}  // namespace camlink
