#pragma once
// What the tests of the build tree and the install share: what the loader and
// the machine hive make of the result.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "RunTool.h"

namespace build_test {

inline const std::string kBuildDir = SNAPDECK_BUILD_DIR;
inline const std::string kCatalogServers = "Software\\Vistrel\\Catalog Servers";

// Where the loader finds each libsnapdeck_platform.so that `binary` needs.
inline std::vector<std::filesystem::path> PlatformsOf(const std::string& binary) {
  std::string listing;
  EXPECT_TRUE(RunTool("ldd '" + binary + "'", &listing)) << listing;
  std::vector<std::filesystem::path> found;
  size_t at = 0;
  while ((at = listing.find("libsnapdeck_platform.so => ", at)) != std::string::npos) {
    at = listing.find("=> ", at) + 3;
    const std::string path = listing.substr(at, listing.find(" (0x", at) - at);
    found.push_back(std::filesystem::weakly_canonical(path));
  }
  return found;
}

struct CatalogServer {
  std::string name;
  uint32_t type = 0;
  std::string serverPath;
};

// The catalog servers that the machine hive in `hive` lists, as the manager
// reads them; a failure when the hive or its key cannot be read.
inline std::vector<CatalogServer> CatalogServersIn(const std::string& hive) {
  setenv("SNAPDECK_MACHINE_HIVE", hive.c_str(), 1);
  platform::RegistryResetForTests();
  std::vector<CatalogServer> servers;
  platform::RegKey key{};
  EXPECT_EQ(platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, kCatalogServers.c_str(), &key), platform::kRegOk)
      << platform::RegistryHiveError(platform::HKEY_LOCAL_MACHINE);
  char name[256];
  uint32_t nameSize = sizeof name;
  for (uint32_t i = 0; platform::RegEnumKey(key, i, name, &nameSize) == platform::kRegOk; ++i, nameSize = sizeof name) {
    CatalogServer server;
    server.name = name;
    platform::RegKey subkey{};
    EXPECT_EQ(platform::RegOpenKey(key, name, &subkey), platform::kRegOk);
    uint32_t type = 0, size = sizeof server.type;
    EXPECT_EQ(platform::RegQueryValue(subkey, "Type", &type, &server.type, &size), platform::kRegOk) << name;
    EXPECT_EQ(type, platform::kRegDword) << name;
    char path[261] = {};
    size = sizeof path;
    EXPECT_EQ(platform::RegQueryValue(subkey, "ServerPath", &type, path, &size), platform::kRegOk) << name;
    EXPECT_EQ(type, platform::kRegSz) << name;
    server.serverPath = path;
    platform::RegCloseKey(subkey);
    servers.push_back(server);
  }
  platform::RegCloseKey(key);
  platform::RegistryResetForTests();
  unsetenv("SNAPDECK_MACHINE_HIVE");
  return servers;
}

}  // namespace build_test
