// make install: the build tree's layout under DESTDIR and PREFIX, whose
// libraries load from there and whose machine hive names the installed plug-ins.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>

#include "BuildTesting.h"
#include "TempFolder.h"

namespace {

using namespace build_test;

constexpr const char* kPrefix = "/opt/snapdeck test";

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string log;
    ASSERT_TRUE(RunTool("DESTDIR='" + destdir_.Path() + "' '" CMAKE_COMMAND "' --install '" + kBuildDir +
                               "' --prefix '" + kPrefix + "'",
                           &log))
        << log;
  }

  std::string Installed(const std::string& path) const { return destdir_.Path() + kPrefix + "/" + path; }

  TempFolder destdir_;
};

TEST_F(Install, TheTreeHasTheBuildTreesLayout) {
  for (const char* path : {"bin/camsim", "lib/libSnaplink32.so", "lib/libSDXCatalogServer.so",
                           "lib/libsnapdeck_platform.so", "etc/snapdeck/machine.reg"})
    EXPECT_TRUE(std::filesystem::is_regular_file(Installed(path))) << path;
}

TEST_F(Install, InstalledBinariesFindTheInstalledPlatform) {
  const auto lib = std::filesystem::weakly_canonical(Installed("lib/libsnapdeck_platform.so"));
  for (const char* binary : {"bin/camsim", "lib/libSnaplink32.so", "lib/libSDXCatalogServer.so"}) {
    const auto platforms = PlatformsOf(Installed(binary));
    ASSERT_EQ(platforms.size(), 1u) << binary;
    EXPECT_EQ(platforms[0], lib) << binary;
  }
}

TEST_F(Install, TheInstalledLinkLibraryLoads) {
  const std::string path = Installed("lib/libSnaplink32.so");
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  void* entry = dlsym(library, "Cam_reset_dll");
  ASSERT_NE(entry, nullptr) << dlerror();
  Dl_info info{};
  ASSERT_NE(dladdr(entry, &info), 0);
  EXPECT_EQ(std::filesystem::weakly_canonical(info.dli_fname), std::filesystem::weakly_canonical(path));
  dlclose(library);
}

TEST_F(Install, TheMachineHiveNamesTheInstalledPlugins) {
  for (const CatalogServer& server : CatalogServersIn(Installed("etc/snapdeck/machine.reg"))) {
    EXPECT_EQ(server.serverPath.rfind(std::string(kPrefix) + "/lib/", 0), 0u) << server.serverPath;
    EXPECT_TRUE(std::filesystem::exists(destdir_.Path() + server.serverPath)) << server.serverPath;
  }
}

}  // namespace
