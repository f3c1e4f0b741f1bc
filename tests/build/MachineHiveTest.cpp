// The script that writes the machine hive from the catalog servers that
// plug-in targets list (cmake/WriteMachineHive.cmake).

#include <gtest/gtest.h>

#include <string>

#include "BuildTesting.h"
#include "TempFolder.h"

namespace {

using namespace build_test;

bool WriteHive(const std::string& hive, const std::string& libdir, const std::string& servers, std::string* log) {
  return RunTool("'" CMAKE_COMMAND "' -DSNAPDECK_HIVE='" + hive + "' -DSNAPDECK_LIBDIR='" + libdir +
                        "' -DSNAPDECK_SERVERS='" + servers + "' -P '" SNAPDECK_SOURCE_DIR "/cmake/WriteMachineHive.cmake'",
                    log);
}

TEST(MachineHive, ListsEveryServerWithItsTypeAndPath) {
  TempFolder folder;
  std::string log;
  const std::string libdir = R"(/opt/a "quoted" \ folder/lib)";
  ASSERT_TRUE(WriteHive(folder / "machine.reg", libdir,
                        "Disk|1|libCorvaneDiskServer.so,Camera server|16|libCorvaneCameraServer.so,Big|4294967295|x.so",
                        &log))
      << log;
  const auto servers = CatalogServersIn(folder / "machine.reg");
  ASSERT_EQ(servers.size(), 3u);
  struct Expected {
    const char* name;
    uint32_t type;
    const char* file;
  };
  const Expected expected[] = {{"Big", 0xFFFFFFFFu, "x.so"},
                               {"Camera server", 16, "libCorvaneCameraServer.so"},
                               {"Disk", 1, "libCorvaneDiskServer.so"}};
  for (size_t i = 0; i < servers.size(); ++i) {
    EXPECT_EQ(servers[i].name, expected[i].name);
    EXPECT_EQ(servers[i].type, expected[i].type) << expected[i].name;
    EXPECT_EQ(servers[i].serverPath, libdir + "/" + expected[i].file) << expected[i].name;
  }
}

TEST(MachineHive, WithoutServersTheKeyIsThereAndEmpty) {
  TempFolder folder;
  std::string log;
  ASSERT_TRUE(WriteHive(folder / "machine.reg", "../../lib", "", &log)) << log;
  EXPECT_TRUE(CatalogServersIn(folder / "machine.reg").empty());
}

TEST(MachineHive, ATypeThatIsNoThirtyTwoBitNumberIsRefused) {
  for (const char* type : {"4294967296", "-1", "0x10", "one", ""}) {
    TempFolder folder;
    std::string log;
    EXPECT_FALSE(WriteHive(folder / "machine.reg", "/lib", std::string("Disk|") + type + "|libDisk.so", &log))
        << type;
    EXPECT_EQ(folder.Listing(), "") << type << ": nothing written";
  }
}

}  // namespace
