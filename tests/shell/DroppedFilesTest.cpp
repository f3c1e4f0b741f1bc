#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "browser/core/CameraDragFiles.h"
#include "platform/ProcessTempFolder.h"
#include "shell/DroppedFiles.h"
#include "TempFolder.h"

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

struct Opened {
  std::vector<std::string> files, folders;
  shell::DropActions Actions() {
    return {[this](const std::string& path) {
              // Still there while it is opened.
              EXPECT_TRUE(std::filesystem::exists(path)) << path;
              files.push_back(path);
            },
            [this](const std::string& path) { folders.push_back(path); }};
  }
};

TEST(DroppedFiles, OnlyTheDragOutsOwnFilesAreDeletedAfterOpening) {
  const std::string ours = platform::ProcessTempFolder();
  ASSERT_FALSE(ours.empty());
  const std::string transfer = browser::MakeTransferFolder();
  ASSERT_FALSE(transfer.empty());
  TempFolder elsewhere;  // beside the private folder, under the same TMPDIR
  const std::string dragOut = transfer + "/IMG_0001.JPG";
  // Beside the drag's folder, not in it.
  const std::string loose = ours + "/IMG_0002.JPG";
  const std::string foreign = elsewhere / "IMG_0001.JPG";
  const std::string foreignBeside = TempBase() + "/" + std::filesystem::path(elsewhere.Path()).filename().string() +
                                    "/../" + std::filesystem::path(ours).filename().string() + "/x.jpg";
  const std::string link = transfer + "/link.jpg";
  Touch(dragOut);
  Touch(loose);
  Touch(foreign);
  std::filesystem::create_symlink(foreign, link);
  std::filesystem::create_directories(ours + "/sub");
  Touch(ours + "/sub/deeper.jpg");

  Opened opened;
  shell::OpenDroppedPaths({dragOut, foreign, link, ours + "/sub/deeper.jpg", loose, elsewhere / "missing.jpg",
                           elsewhere.Path()},
                          opened.Actions());
  EXPECT_EQ(opened.files,
            (std::vector<std::string>{dragOut, foreign, link, ours + "/sub/deeper.jpg", loose}));
  EXPECT_EQ(opened.folders, std::vector<std::string>{elsewhere.Path()});
  EXPECT_FALSE(std::filesystem::exists(dragOut));
  EXPECT_TRUE(std::filesystem::exists(foreign));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::exists(ours + "/sub/deeper.jpg"));
  EXPECT_TRUE(std::filesystem::exists(loose));
  EXPECT_FALSE(browser::IsCameraDragFile(foreignBeside));
  std::filesystem::remove(link);
  std::filesystem::remove(loose);
}

TEST(DroppedFiles, AUsersFileInTheSystemTemporaryFolderSurvives) {
  // The file sits where the system's temporary files do, as a user's
  // download or another program's file would.
  TempFolder user;
  const std::string file = user / "holiday.jpg";
  Touch(file);
  Opened opened;
  shell::OpenDroppedPaths({file}, opened.Actions());
  EXPECT_EQ(opened.files, std::vector<std::string>{file});
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
