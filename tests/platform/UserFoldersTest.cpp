#include "platform/FaultInjection.h"
#include "platform/PhysicalMemory.h"
#include "platform/UserFolders.h"

#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PlatformTesting.h"
#include "TempFolder.h"

namespace {

struct Case {
  const char* userDirs;  // null: no user-dirs.dirs at all
  std::string folder;
};

// Writes each case's user-dirs.dirs in `dir`/config and checks what `folder`
// answers with $HOME at `dir`/home, with GIO and without.
template <size_t N>
void ExpectFolders(const TempFolder& dir, const Case (&cases)[N], std::string (*folder)()) {
  ASSERT_EQ(mkdir((dir / "config").c_str(), 0700), 0);
  for (const Case& c : cases) {
    if (c.userDirs)
      WriteWholeFile(dir / "config/user-dirs.dirs", c.userDirs);
    else
      unlink((dir / "config/user-dirs.dirs").c_str());
    for (const bool withGio : {true, false}) {
      // GLib reads the file once per process.
      ChildProcess child([&](ChildProcess& parent) {
        if (!withGio)
          platform::InjectNoGio();
        const ScopedEnv home("HOME", dir / "home");
        const ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
        parent.Send("[" + folder() + "]");
        return 0;
      });
      EXPECT_EQ(child.Receive(), "[" + c.folder + "]")
          << (c.userDirs ? c.userDirs : "no file") << (withGio ? "" : " without GIO");
      EXPECT_EQ(child.Wait(), 0);
    }
  }
}

// With GIO GLib reads the file; without it the platform's own reading.
TEST(DocumentsFolder, IsTheOneTheDesktopNames) {
  TempFolder dir;
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", dir / "home/Papers"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"/srv/shared docs\"\n", "/srv/shared docs"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk\"\n", ""},
      {nullptr, ""},  // no user-dirs.dirs at all
      {"# XDG_DOCUMENTS_DIR=\"/old\"\n  XDG_DOCUMENTS_DIR = \"$HOME/Papers/\"\n", dir / "home/Papers"},
      {"XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"\n", "/second"},
      {"XDG_DOCUMENTS_DIR=\"Papers\"\n", ""},  // neither $HOME nor absolute
      {"XDG_DOCUMENTS_DIRS=\"/other\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", dir / "home"},
      {"XDG_DOCUMENTS_DIR=\"/srv/docs\n", ""},  // no closing quote
  };
  ExpectFolders(dir, cases, platform::DocumentsFolder);
}

// GLib and the platform's own reading agree: the named folder, else ~/Desktop.
TEST(DesktopFolder, IsTheOneTheDesktopNamesElseDesktopInHome) {
  TempFolder dir;
  const Case cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", dir / "home/Schreibtisch"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", dir / "home/Desktop"},
      {nullptr, dir / "home/Desktop"},
  };
  ExpectFolders(dir, cases, platform::DesktopFolder);
}

// The named folder, else the home folder itself.
TEST(PicturesFolder, IsTheOneTheDesktopNamesElseTheHomeFolder) {
  TempFolder dir;
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", dir / "home/Bilder"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", dir / "home"},
      {nullptr, dir / "home"},
  };
  ExpectFolders(dir, cases, platform::PicturesFolder);
}

// Processes that never ask for the desktop's folders or the trash do not load GIO.
TEST(DocumentsFolder, LoadsGioOnFirstUse) {
  ChildProcess child([](ChildProcess& parent) {
    const auto loaded = [] { return dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_NOLOAD) != nullptr; };
    parent.Send(loaded() ? "loaded" : "not loaded");
    platform::DocumentsFolder();
    parent.Send(loaded() ? "loaded" : "not loaded");
    return 0;
  });
  EXPECT_EQ(child.Receive(), "not loaded");
  EXPECT_EQ(child.Receive(), "loaded");
  EXPECT_EQ(child.Wait(), 0);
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
