#pragma once
// Size of the machine's memory, from which the tiled memory takes its budget.

#include <cstdint>

namespace platform {

// Bytes of physical memory; 0 when the system does not tell.
uint64_t PhysicalMemoryBytes();

}  // namespace platform
