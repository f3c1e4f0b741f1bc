// The drive tree's folder reading, new-folder names, folder names and drop
// rules, on temporary folders.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "FileOperationsTesting.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/TreeDrop.h"
#include "browser/core/TreeFolders.h"
#include "platform/File.h"
#include "browser/core/CameraDragFiles.h"
#include "platform/ProcessTempFolder.h"

namespace {

using browser::DropEffect;

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += (text.empty() ? "" : "|") + name;
  return text;
}

void MakeFolders(const TempFolder& root, std::initializer_list<const char*> names) {
  for (const char* name : names)
    ASSERT_EQ(mkdir((root / name).c_str(), 0755), 0) << name;
}

TEST(TreeFolders, SubfoldersAreSortedWithoutCaseAndLeaveOutFilesLinksAndHiddenNames) {
  TempFolder root;
  MakeFolders(root, {"beta", "Alpha", "alpha", "Gamma", ".cache"});
  WriteWholeFile(root / "photo.jpg", "x");
  ASSERT_EQ(symlink((root / "beta").c_str(), (root / "link to beta").c_str()), 0);
  ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);
  const auto names = browser::ReadSubfolders(root.Path());
  ASSERT_TRUE(names);
  EXPECT_EQ(Joined(*names), "Alpha|alpha|beta|Gamma");
  EXPECT_FALSE(browser::ReadSubfolders(root / "missing"));
  EXPECT_FALSE(browser::ReadSubfolders(root / "photo.jpg"));
}

TEST(TreeFolders, HasSubfoldersCountsOnlyFoldersTheTreeShows) {
  TempFolder root;
  MakeFolders(root, {"empty", "hidden only", "hidden only/.git", "files only", "parent", "parent/child"});
  WriteWholeFile(root / "files only/a.jpg", "x");
  ASSERT_EQ(symlink(root.Path().c_str(), (root / "files only/loop").c_str()), 0);
  const struct {
    const char* folder;
    bool has;
  } cases[] = {{"empty", false}, {"hidden only", false}, {"files only", false}, {"parent", true}, {"missing", false}};
  for (const auto& c : cases)
    EXPECT_EQ(browser::HasSubfolders(root / c.folder), c.has) << c.folder;
}

TEST(TreeFolders, NewFolderTakesTheFirstFreeNameAndNeverReusesAFile) {
  TempFolder root;
  MakeFolders(root, {"New Folder", "New Folder (1)", "New Folder (3)"});
  WriteWholeFile(root / "New Folder (2)", "a file in the way");
  const auto made = browser::MakeNewFolder(root.Path(), "New Folder");
  ASSERT_TRUE(made);
  EXPECT_EQ(*made, root / "New Folder (4)");
  EXPECT_EQ(ReadWholeFile(root / "New Folder (2)"), "a file in the way");
  const auto first = browser::MakeNewFolder(root / "New Folder", "New Folder");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, root / "New Folder/New Folder");
  EXPECT_FALSE(browser::MakeNewFolder(root / "missing", "New Folder"));
}

TEST(TreeFolders, FolderNamesRefuseFolderPartsAndReservedCharacters) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"Holiday 2026", true}, {"été", true},   {"what?", false}, {"a/b", false},  {"../x", false},
      {"a\\b", false},        {"c:", false},   {"*", false},     {"<>", false},   {"a|b", false},
      {"\"q\"", false},       {".", false},    {"..", false},    {"", false},     {"line\nbreak", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(browser::IsFolderName(c.name), c.ok) << c.name;
}

TEST(TreeFolders, AtOrBelowComparesWholeComponents) {
  const struct {
    const char* path;
    const char* folder;
    bool below;
  } cases[] = {
      {"/a/b", "/a", true}, {"/a", "/a", true},   {"/a/", "/a", true}, {"/ab", "/a", false},
      {"/a/b", "/", true},  {"/a", "/a/", true},  {"/a", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(browser::IsAtOrBelow(c.path, c.folder), c.below) << c.path << " in " << c.folder;
}

TEST(TreeDrop, AFolderDraggedInTheTreeIsRefusedOnItselfItsSubfoldersAndItsParent) {
  const struct {
    const char* target;
    bool refused;
  } cases[] = {
      {"/p/a", true}, {"/p/a/sub", true}, {"/p/a/sub/deeper", true}, {"/p", true},
      {"/p/ab", false}, {"/p/b", false},  {"/", false},              {"/q/a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(browser::TreeDragRefused("/p/a", c.target), c.refused) << c.target;
  EXPECT_TRUE(browser::TreeDragRefused("/a", "/"));
}

TEST(TreeDrop, KeysDecideFirstThenTheFileSystem) {
  TempFolder root;
  MakeFolders(root, {"target"});
  WriteWholeFile(root / "photo.jpg", "x");
  const std::vector<std::string> files{root / "photo.jpg"};
  const struct {
    const char* name;
    bool copyKey, moveKey;
    std::vector<std::string> files;
    DropEffect effect;
  } cases[] = {
      {"same file system", false, false, files, DropEffect::Move},
      {"Ctrl copies", true, false, files, DropEffect::Copy},
      {"Shift moves", false, true, files, DropEffect::Move},
      {"nothing dropped", false, false, {}, DropEffect::None},
  };
  for (const auto& c : cases) {
    const browser::TreeDrop drop{.files = c.files, .target = root / "target", .copyKey = c.copyKey,
                                 .moveKey = c.moveKey};
    EXPECT_EQ(browser::TreeDropEffect(drop), c.effect) << c.name;
  }
}

TEST(TreeDrop, CameraPicturesAreMovedUnderAutomaticNamesWhenAsked) {
  browser::InstallBrowserStrings();
  TempFolder root;
  WriteWholeFile(root / "PIC00012.JPG", "old");
  const std::string& temp = platform::ProcessTempFolder();
  ASSERT_FALSE(temp.empty());
  // Where a camera drag writes its pictures.
  const std::string transfer = browser::MakeTransferFolder();
  ASSERT_FALSE(transfer.empty());
  const std::vector<std::string> pictures{transfer + "/IMG_1.JPG", transfer + "/IMG_2.jpg"};
  WriteWholeFile(pictures[0], "one");
  WriteWholeFile(pictures[1], "two");
  browser_test::ScriptedPrompt prompt;
  browser::FileOperations operations(prompt, browser::VolumeList::FromMountInfo(
                                                 "40 1 8:1 / " + root.Path() + " rw - ext4 /dev/sdz1 rw\n"
                                                 "41 1 8:2 / " + temp + " rw - ext4 /dev/sdz2 rw\n"));
  const browser::TreeDrop drop{.files = pictures, .target = root.Path(), .copyKey = true, .autoNames = true};
  EXPECT_EQ(browser::CarryOutDrop(operations, drop), browser::FileOperationResult::Done);
  EXPECT_EQ(root.Listing(), "PIC00012.JPG PIC00013.JPG PIC00014.jpg");
  EXPECT_EQ(ReadWholeFile(root / "PIC00013.JPG"), "one");
  EXPECT_EQ(ReadWholeFile(root / "PIC00014.jpg"), "two");
  EXPECT_FALSE(platform::FileExists(pictures[0]));
  EXPECT_TRUE(prompt.reports.empty());
}

}  // namespace
