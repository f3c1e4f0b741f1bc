#pragma once
// Size of the machine's memory, from which the tiled memory takes its budget,
// and whether the system is short of it.

#include <cstdint>

namespace platform {

// Bytes of physical memory; 0 when the system does not tell.
uint64_t PhysicalMemoryBytes();

// Whether the memory the system could still give without swapping (its
// MemAvailable) is under an eighth of the whole; false when it does not tell.
bool AvailableMemoryShort();

}  // namespace platform
