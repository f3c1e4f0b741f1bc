// make install: the program with its help page, icon and desktop entry.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RunTool.h"
#include "TempFolder.h"

namespace {

constexpr const char* kPrefix = "/opt/snapdeck test";

std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ProgramInstall, BringsTheHelpPageTheIconAndADesktopEntryNamingTheInstalledProgram) {
  TempFolder destdir;
  std::string log;
  ASSERT_TRUE(RunTool("DESTDIR='" + destdir.Path() + "' '" CMAKE_COMMAND "' --install '" SNAPDECK_BUILD_DIR
                      "' --prefix '" + kPrefix + "'",
                      &log))
      << log;
  const std::string root = destdir.Path() + kPrefix;
  EXPECT_TRUE(std::filesystem::is_regular_file(root + "/bin/snapdeck"));
  EXPECT_NE(Read(root + "/share/snapdeck/help.html").find("<title>Snapdeck Suite Help</title>"), std::string::npos);
  EXPECT_EQ(Read(root + "/share/icons/hicolor/48x48/apps/snapdeck.png").substr(1, 3), "PNG");
  const std::string entry = Read(root + "/share/applications/snapdeck.desktop");
  EXPECT_NE(entry.find("Name=Snapdeck Suite\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Exec=\"/opt/snapdeck test/bin/snapdeck\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=snapdeck\n"), std::string::npos) << entry;
}

TEST(ProgramInstall, TheBuildTreeHoldsTheHelpPageWhereTheProgramLooks) {
  EXPECT_TRUE(std::filesystem::is_regular_file(SNAPDECK_BUILD_DIR "/bin/../share/snapdeck/help.html"));
}

}  // namespace
