/*
 * Checks that a list of recent files survives the trip through a registry section and that no
 * stale or oversized entries come with it. Each test runs on the fixture's own user hive and works
 * on the values File1, File2 and so on under one key. Lists are written with
 * framework::WriteRecentFiles and read back with framework::ReadRecentFiles, while the fixture's
 * direct reads and writes plant bad values and find leftovers that the list reader would not show.
 */
#include "framework/settings/RecentFileList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SettingsTesting.h"
#include "framework/settings/RegistrySection.h"
#include "platform/Paths.h"

namespace {

using RecentFileListTest = UserHiveTest;
using Files = std::vector<std::string>;

// The same place as RecentKey() in path form, for the fixture's direct helpers. The two must
// agree, or the checks for absent values would pass on a key that nobody wrote.
constexpr const char* kKey = "Software\\Maker\\Product\\Recent File List";

RegistrySection RecentKey() { return RegistrySection("Software", "Maker", "Product", "Recent File List", nullptr); }

TEST_F(RecentFileListTest, WrittenListsReadBackInOrder) {
  const Files cases[] = {
      {},
      {"/pictures/a.jpg"},
      {"/pictures/a.jpg", "/pictures/b.tif", "/other/c.bmp", "/d é.jpg"},
  };
  // The hive lasts through the loop and the lists only grow (0, 1, 3 files), so these cases do not
  // depend on old values being removed.
  for (const Files& files : cases) {
    RegistrySection key = RecentKey();
    EXPECT_EQ(framework::WriteRecentFiles(key, files, 4), 1);
    EXPECT_EQ(framework::ReadRecentFiles(key, 4), files) << files.size() << " files";
  }
}

TEST_F(RecentFileListTest, AShorterListRemovesTheValuesPastItsEnd) {
  RegistrySection key = RecentKey();
  ASSERT_EQ(framework::WriteRecentFiles(key, {"/1", "/2", "/3", "/4"}, 4), 1);
  ASSERT_EQ(framework::WriteRecentFiles(key, {"/new"}, 4), 1);
  EXPECT_STREQ(key.ReadString("File1", "").Text(), "/new");
  for (const char* name : {"File2", "File3", "File4"})
    EXPECT_FALSE(ReadValue(kKey, name)) << name;
}

TEST_F(RecentFileListTest, OnlyTheListLengthIsWritten) {
  RegistrySection key = RecentKey();
  ASSERT_EQ(framework::WriteRecentFiles(key, {"/1", "/2", "/3", "/4", "/5"}, 4), 1);
  EXPECT_EQ(framework::ReadRecentFiles(key, 4), (Files{"/1", "/2", "/3", "/4"}));
  EXPECT_FALSE(ReadValue(kKey, "File5"));
}

TEST_F(RecentFileListTest, UnusableValuesAreSkippedNeverCut) {
  struct Case {
    const char* what;
    uint32_t type;
    std::string bytes;
  };
  // One slash and kMaxPath - 2 letters make kMaxPath - 1 bytes, and the terminator fills the last
  // one.
  const std::string longest = "/" + std::string(platform::kMaxPath - 2, 'p');  // fits with its terminator
  const Case cases[] = {
      {"empty text", platform::kRegSz, std::string(1, '\0')},
      {"a number", platform::kRegDword, std::string(4, '\1')},
      {"binary", platform::kRegBinary, "/x.jpg"},
      {"longer than a path", platform::kRegSz, "/" + std::string(platform::kMaxPath, 'p') + '\0'},
  };
  // The bad value sits between good ones, so three results show that reading goes on past File2
  // and closes the gap.
  for (const Case& c : cases) {
    SetString(kKey, "File1", "/first.jpg");
    SetValue(kKey, "File2", c.type, c.bytes);
    SetString(kKey, "File3", longest);
    SetString(kKey, "File4", "/missing/file.jpg");  // files that have gone stay listed
    EXPECT_EQ(framework::ReadRecentFiles(RecentKey(), 4), (Files{"/first.jpg", longest, "/missing/file.jpg"}))
        << c.what;
  }
}

}  // namespace
