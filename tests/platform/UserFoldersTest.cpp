#include "platform/PhysicalMemory.h"
#include "platform/UserFolders.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PlatformTesting.h"
#include "TempFolder.h"

namespace {

TEST(DocumentsFolder, IsTheOneTheDesktopNames) {
  TempFolder dir;
  struct Case { const char* userDirs; std::string folder; };
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", dir / "home/Papers"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"/srv/shared docs\"\n", "/srv/shared docs"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk\"\n", ""},
      {nullptr, ""},  // no user-dirs.dirs at all
  };
  ASSERT_EQ(mkdir((dir / "config").c_str(), 0700), 0);
  for (const Case& c : cases) {
    if (c.userDirs)
      WriteWholeFile(dir / "config/user-dirs.dirs", c.userDirs);
    else
      unlink((dir / "config/user-dirs.dirs").c_str());
    // GLib reads the file once per process.
    ChildProcess child([&](ChildProcess& parent) {
      const ScopedEnv home("HOME", dir / "home");
      const ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
      parent.Send("[" + platform::DocumentsFolder() + "]");
      return 0;
    });
    EXPECT_EQ(child.Receive(), "[" + c.folder + "]") << (c.userDirs ? c.userDirs : "no file");
    EXPECT_EQ(child.Wait(), 0);
  }
}

TEST(PhysicalMemory, IsTheKernelsTotal) {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kilobytes = 0;
  while (meminfo >> key && key != "MemTotal:")
    meminfo.ignore(256, '\n');
  ASSERT_TRUE(meminfo >> kilobytes);
  EXPECT_EQ(platform::PhysicalMemoryBytes(), kilobytes * 1024);
}

}  // namespace
