// Registry hive files: whatever the parser accepts must write back as text it
// accepts again, with the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/RegistryHive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::RegistryHive hive;
  std::string error;
  if (!hive.Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error))
    return 0;
  const std::string written = hive.Serialize();
  platform::RegistryHive again;
  if (!again.Parse(written, &error) || again.Serialize() != written)
    std::abort();
  return 0;
}
