#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/MessageBox.h"
#include "shell/FolderWalk.h"
#include "shell/ShellStrings.h"
#include "TempFolder.h"

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// `count` files a.0 ... in the folder.
void FillFolder(const std::string& folder, int count) {
  for (int i = 0; i < count; ++i)
    Touch(folder + "/a." + std::to_string(1000 + i));
}

class FolderWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::InstallShellStrings();
    platform::ClearMessageBoxScript();
  }
  void TearDown() override { platform::ClearMessageBoxScript(); }
  TempFolder folder_;
};

TEST_F(FolderWalk, OpensEveryRegularFileBelowTheFolderSubfoldersIncluded) {
  std::filesystem::create_directories(folder_ / "sub/deeper");
  std::filesystem::create_directories(folder_ / ".hidden");
  Touch(folder_ / "one.jpg");
  Touch(folder_ / "sub/two.jpg");
  Touch(folder_ / "sub/deeper/three.jpg");
  Touch(folder_ / ".secret.jpg");
  Touch(folder_ / ".hidden/four.jpg");
  const std::vector<std::string> expected = {folder_ / "one.jpg", folder_ / "sub/two.jpg",
                                             folder_ / "sub/deeper/three.jpg"};
  EXPECT_EQ(shell::FilesBelow(folder_.Path()), expected);
  EXPECT_EQ(shell::FilesBelow(folder_.Path() + "/"), expected);
  EXPECT_TRUE(shell::FilesBelow(folder_ / "one.jpg").empty());
  EXPECT_TRUE(shell::FilesBelow(folder_ / "missing").empty());
}

TEST_F(FolderWalk, ALinkLoopEndsAndALinkedFolderIsNotFollowed) {
  std::filesystem::create_directories(folder_ / "a/b");
  Touch(folder_ / "a/b/photo.jpg");
  std::filesystem::create_directory_symlink(folder_.Path(), folder_ / "a/b/loop");
  std::filesystem::create_directory_symlink(folder_ / "a", folder_ / "again");
  EXPECT_EQ(shell::FilesBelow(folder_.Path()), std::vector<std::string>{folder_ / "a/b/photo.jpg"});
}

TEST_F(FolderWalk, AFifoAndOtherSpecialFilesAreSkipped) {
  Touch(folder_ / "photo.jpg");
  ASSERT_EQ(mkfifo((folder_ / "pipe.jpg").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder_ / "nowhere", folder_ / "dangling.jpg");
  EXPECT_EQ(shell::FilesBelow(folder_.Path()), std::vector<std::string>{folder_ / "photo.jpg"});
}

TEST_F(FolderWalk, MoreThanFiftyFilesAreOpenedOnlyWhenTheUserAgrees) {
  struct Case {
    const char* name;
    int files;
    int answer;  // 0: no question may come
    size_t opened;
  };
  const Case cases[] = {
      {"fifty open without a question", 50, 0, 50},
      {"fifty-one ask, and Yes opens them", 51, platform::kIdYes, 51},
      {"fifty-one ask, and No opens none", 51, platform::kIdNo, 0},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    FillFolder(folder.Path(), c.files);
    platform::ClearMessageBoxScript();
    if (c.answer)
      platform::QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(shell::ChooseFilesToOpen(folder.Path()).size(), c.opened) << c.name;
    const auto shown = platform::MessageBoxLog();
    ASSERT_EQ(shown.size(), c.answer ? 1u : 0u) << c.name;
    if (c.answer) {
      EXPECT_NE(shown[0].text.find(folder.Path()), std::string::npos) << shown[0].text;
      EXPECT_NE(shown[0].text.find("51 files"), std::string::npos) << shown[0].text;
      EXPECT_EQ(shown[0].style & 0xF, platform::kMbYesNo);
    }
  }
}

}  // namespace
