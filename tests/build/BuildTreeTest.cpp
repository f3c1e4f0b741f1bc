// The build tree runs in place as an installed tree does: programs in bin/,
// shared libraries in lib/, the machine hive in etc/snapdeck/.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BuildTesting.h"

namespace {

using namespace build_test;

TEST(BuildTree, EveryShippedBinaryFindsThePlatformOnceInLib) {
  const auto lib = std::filesystem::weakly_canonical(kBuildDir + "/lib/libsnapdeck_platform.so");
  for (const char* binary : {"bin/camsim", "lib/libSnaplink32.so", "lib/libSDXCatalogServer.so"}) {
    const auto platforms = PlatformsOf(kBuildDir + "/" + binary);
    ASSERT_EQ(platforms.size(), 1u) << binary;
    EXPECT_EQ(platforms[0], lib) << binary;
  }
}

// GIO and GLib load when the trash or the desktop's folders are first used, so
// the platform and what links it start without them.
TEST(BuildTree, ThePlatformDoesNotLinkGio) {
  for (const char* binary : {"lib/libsnapdeck_platform.so", "bin/camsim", "lib/libSnaplink32.so"}) {
    std::string listing;
    ASSERT_TRUE(RunTool("ldd '" + kBuildDir + "/" + binary + "'", &listing)) << listing;
    for (const char* library : {"libgio-2.0", "libgobject-2.0", "libglib-2.0"})
      EXPECT_EQ(listing.find(library), std::string::npos) << binary << " links " << library << ":\n" << listing;
  }
}

// Plug-in paths are relative to the hive's folder, so the tree can move.
TEST(BuildTree, TheMachineHiveNamesBuiltPluginsBesideIt) {
  const std::string folder = kBuildDir + "/etc/snapdeck";
  for (const CatalogServer& server : CatalogServersIn(folder + "/machine.reg")) {
    EXPECT_EQ(server.serverPath.rfind("../../lib/", 0), 0u) << server.name;
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + server.serverPath)) << server.serverPath;
  }
}

}  // namespace
