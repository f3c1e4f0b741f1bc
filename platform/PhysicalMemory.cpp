#include "platform/PhysicalMemory.h"

#include <cstdio>

#include <unistd.h>

namespace platform {

uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0)
    return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

bool AvailableMemoryShort() {
  std::FILE* info = std::fopen("/proc/meminfo", "re");
  if (!info)
    return false;
  unsigned long long total = 0;
  unsigned long long available = 0;
  char line[128];
  while (std::fgets(line, sizeof line, info)) {
    std::sscanf(line, "MemTotal: %llu kB", &total);
    std::sscanf(line, "MemAvailable: %llu kB", &available);
  }
  std::fclose(info);
  return total > 0 && available > 0 && available < total / 8;
}

}  // namespace platform
