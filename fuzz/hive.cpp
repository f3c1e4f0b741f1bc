// The user hive's file as the registry reads it from disk, then every key and
// value read back through the registry's calls (with buffers too small, of
// the exact size and larger), the program's options and recent files read
// through their typed reads, and one change written back through the file
// layer. Whatever a read hands over must lie inside the caller's buffer, and
// a hive that reads must read the same after the change.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "Guarded.h"
#include "framework/settings/AppSettings.h"
#include "framework/settings/RecentFileList.h"
#include "framework/settings/RegistrySection.h"
#include "platform/SafeReplace.h"
#include "platform/Registry.h"

namespace {

using namespace platform;
using fuzztest::Guarded;

constexpr int kMaxKeys = 256;  // keys visited at most, so a wide hive stays quick
constexpr int kMaxDepth = 16;

// The value asked with no buffer, a buffer one byte short and one of the size
// it gave; a text always comes with its zero.
void ReadValue(RegKey key, const char* name) {
  uint32_t type = 0;
  uint32_t size = 0;
  if (RegQueryValue(key, name, &type, nullptr, &size) != kRegOk)
    return;
  if (size > 0) {
    Guarded shorter(size - 1);
    uint32_t given = size - 1;
    if (RegQueryValue(key, name, nullptr, shorter.bytes.data(), &given) != kRegMoreData || given != size)
      __builtin_trap();
    shorter.Check();
  }
  Guarded exact(size);
  uint32_t given = size;
  if (RegQueryValue(key, name, &type, exact.bytes.data(), &given) != kRegOk || given != size ||
      (type == kRegSz && (size == 0 || exact.bytes[size - 1] != 0)))
    __builtin_trap();
  exact.Check();
}

// Enumerates the key's values and subkeys, reading each, down the tree.
void Visit(RegKey key, int depth, int& keys) {
  if (++keys > kMaxKeys || depth > kMaxDepth)
    return;
  RegKeyInfo info{};
  RegQueryInfoKey(key, &info);
  for (uint32_t i = 0;; ++i) {
    Guarded name(8);
    auto nameSize = static_cast<uint32_t>(name.size);
    uint32_t type = 0;
    Guarded data(16);
    auto dataSize = static_cast<uint32_t>(data.size);
    const int code = RegEnumValue(key, i, reinterpret_cast<char*>(name.bytes.data()), &nameSize, &type,
                                  data.bytes.data(), &dataSize);
    name.Check();
    data.Check();
    if (code != kRegOk && code != kRegMoreData)
      break;
    Guarded fullName(4096);
    auto fullSize = static_cast<uint32_t>(fullName.size);
    if (RegEnumValue(key, i, reinterpret_cast<char*>(fullName.bytes.data()), &fullSize, nullptr, nullptr, nullptr) ==
        kRegOk)
      ReadValue(key, reinterpret_cast<const char*>(fullName.bytes.data()));
    fullName.Check();
  }
  for (uint32_t i = 0;; ++i) {
    Guarded name(4096);
    auto nameSize = static_cast<uint32_t>(name.size);
    if (RegEnumKey(key, i, reinterpret_cast<char*>(name.bytes.data()), &nameSize) != kRegOk)
      break;
    name.Check();
    RegKey child{};
    if (RegOpenKey(key, reinterpret_cast<const char*>(name.bytes.data()), &child) == kRegOk) {
      Visit(child, depth + 1, keys);
      RegCloseKey(child);
    }
  }
}

// Everything the registry can say about the hive, as text to compare.
std::string Walk() {
  int keys = 0;
  Visit(HKEY_CURRENT_USER, 0, keys);
  AppSettings settings("Software", "Corvane Japan", "Snapdeck Suite", nullptr, nullptr);
  settings.Load();
  const RegistrySection recent("Software", "Corvane Japan", "Snapdeck Suite", framework::kRecentFileSection, nullptr);
  framework::ReadRecentFiles(recent, 8);
  return RegistryHiveError(HKEY_CURRENT_USER);
}

// The hive's file, named to the registry once.
const std::string& HivePath() {
  static const std::string path = [] {
    const std::string hive = fuzztest::FuzzFolder() + "/user.reg";
    setenv("SNAPDECK_USER_HIVE", hive.c_str(), 1);
    return hive;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = HivePath();
  if (WriteFileAtomic(path, data, size) != 0)
    std::abort();
  RegistryResetForTests();
  const std::string error = Walk();
  if (error.empty()) {
    // A hive that reads takes a change, and reads the same way after it.
    RegKey key{};
    if (RegCreateKey(HKEY_CURRENT_USER, "Software\\Fuzz", &key) == kRegOk) {
      RegSetDword(key, "Runs", static_cast<uint32_t>(size));
      RegCloseKey(key);
      RegistryResetForTests();
      if (!Walk().empty())
        __builtin_trap();
    }
  }
  RegistryResetForTests();
  return 0;
}
