#include "browser/core/AutoName.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "browser/core/BrowserStrings.h"
#include "platform/MessageBox.h"

namespace {

using namespace browser;

class AutoNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallBrowserStrings();
    platform::ClearMessageBoxScript();
  }
  void TearDown() override { platform::ClearMessageBoxScript(); }

  void Fill(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      WriteWholeFile(folder / name, "x");
  }

  TempFolder folder;
};

TEST_F(AutoNameTest, TheNumberIsOneAboveTheHighestAutomaticNameOnDisk) {
  struct Case {
    std::vector<std::string> files;
    int offset;
    std::string extension;
    unsigned code;
    std::string name;  // "unchanged" when none is made
  };
  const Case cases[] = {
      {{}, 0, ".JPG", kAutoNameMade, "PIC00001.JPG"},
      {{"PIC00007.JPG"}, 0, ".JPG", kAutoNameMade, "PIC00008.JPG"},
      {{"PIC00001.JPG", "PIC00005.JPG"}, 0, ".JPG", kAutoNameMade, "PIC00006.JPG"},  // gaps stay
      {{"pic00012.jpg"}, 0, ".JPG", kAutoNameMade, "PIC00013.JPG"},
      {{"PIC00012.JPEG", "PIC0ABCD.JPG", "PIC012345.JPG", "PIC00040.TIF"}, 0, ".JPG", kAutoNameMade,
       "PIC00001.JPG"},
      {{"PIC00003.JPG"}, 0, ".TIF", kAutoNameMade, "PIC00001.TIF"},  // another extension does not count
      {{"PIC00003.JPG"}, 2, ".JPG", kAutoNameMade, "PIC00006.JPG"},
      {{"PIC09990.JPG"}, 8, ".JPG", kAutoNameMade, "PIC09999.JPG"},
      {{"PIC09990.JPG"}, 9, ".JPG", kAutoNameFolderFull, "unchanged"},
      {{"PIC09999.JPG"}, 0, ".JPG", kAutoNameFolderFull, "unchanged"},
      {{}, 0, "", kAutoNameMade, "PIC00001"},
      {{}, 0, ".x/../y", kAutoNameBadExtension, "unchanged"},
      {{}, 0, ".JP\nG", kAutoNameBadExtension, "unchanged"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    for (const std::string& file : c.files)
      WriteWholeFile(dir / file, "x");
    std::string name = "unchanged";
    EXPECT_EQ(FindFreeAutoName(dir.Path() + "/", c.offset, name, c.extension), c.code) << c.name;
    EXPECT_EQ(name, c.name);
  }
}

// The extension's case does not matter; a dot in a folder name is no extension.
TEST_F(AutoNameTest, DroppedFilesFollowTheHighestNameWithTheirOwnExtensions) {
  Fill({"PIC00012.JPG"});
  const auto targets = AutoNamedTargets(folder.Path(), {"/cam/a.JPG", "/cam/b.jpg", "/cam.d/c.Jpg"});
  ASSERT_TRUE(targets);
  EXPECT_EQ(*targets,
            (std::vector<std::string>{folder / "PIC00013.JPG", folder / "PIC00014.jpg", folder / "PIC00015.Jpg"}));
  EXPECT_TRUE(platform::MessageBoxLog().empty());
  EXPECT_EQ(AutoNameExtension("/cam.d/c"), "");
  EXPECT_EQ(AutoNameExtension("/cam/a.b.JPG"), ".JPG");
}

// Running out of numbers stops the whole drop before any file is named.
TEST_F(AutoNameTest, ADropThatRunsOutOfNumbersMakesNoNamesAndSaysTheFolderIsFull) {
  Fill({"PIC09998.JPG"});
  for (const int answer : {platform::kIdCancel, platform::kIdOk}) {
    platform::ClearMessageBoxScript();
    platform::QueueMessageBoxAnswer(answer);
    bool chooseOther = answer != platform::kIdOk;
    EXPECT_FALSE(AutoNamedTargets(folder.Path(), {"a.JPG", "b.JPG", "c.JPG"}, &chooseOther));
    EXPECT_EQ(chooseOther, answer == platform::kIdOk);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].text,
              "Folder " + folder.Path() + " has no more room for auto-named files.  Select a new folder?");
  }
  EXPECT_EQ(folder.Listing(), "PIC09998.JPG");
}

TEST_F(AutoNameTest, NamesFromOutsideStayInsideTheFolder) {
  struct Case { std::string name; std::optional<std::string> path; };
  const Case cases[] = {
      {"PIC00001.JPG", folder / "PIC00001.JPG"}, {"../x", folder / "x"}, {"a/b", folder / "b"},
      {"/etc/passwd", folder / "passwd"},       {"..", std::nullopt},    {"", std::nullopt},
      {"a\nb", std::nullopt},                   {"x/..", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SafePathInFolder(folder.Path(), c.name), c.path) << c.name;
}

TEST(LeafName, IsTheLastComponentWithTrailingSlashesIgnored) {
  struct Case { const char* path; const char* leaf; };
  const Case cases[] = {
      {"/a/b.jpg", "b.jpg"}, {"/a/b/", "b"}, {"/a/b//", "b"}, {"b", "b"}, {"/", "/"}, {"//", "/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LeafName(c.path), c.leaf) << c.path;
}

}  // namespace
