#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "FileOperationsTesting.h"
#include "browser/core/DropDecision.h"
#include "browser/core/FileOperations.h"
#include "platform/FaultInjection.h"
#include "platform/File.h"
#include "platform/PlatformTesting.h"

namespace {

using browser::DropEffect;
using browser::DropFacts;
using browser::FileOperationResult;
using browser_test::ScriptedPrompt;

struct DeleteRun {
  FileOperationResult result;
  std::vector<std::string> asked;
};

// GLib reads HOME and XDG_DATA_HOME once per process: each delete runs in a
// child of its own with both in `dir`.
DeleteRun DeleteInChild(const TempFolder& dir, const std::vector<std::string>& paths, std::deque<bool> answers,
                        bool withTrash) {
  ChildProcess child([&](ChildProcess& parent) {
    if (!withTrash)
      platform::InjectNoGio();
    const ScopedEnv home("HOME", dir / "home");
    const ScopedEnv data("XDG_DATA_HOME", dir / "data");
    ScriptedPrompt prompt;
    prompt.confirmAnswers = answers;
    const FileOperationResult result =
        browser::FileOperations(prompt, browser_test::VolumeAt(dir)).Delete(paths);
    parent.Send(std::to_string(static_cast<int>(result)));
    for (const std::string& question : prompt.asked)
      parent.Send(question);
    parent.Send("end");
    return 0;
  });
  DeleteRun run{static_cast<FileOperationResult>(std::stoi(child.Receive())), {}};
  for (std::string line = child.Receive(); line != "end" && !line.empty(); line = child.Receive())
    run.asked.push_back(line);
  EXPECT_EQ(child.Wait(), 0);
  return run;
}

class DeleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "home");
    std::filesystem::create_directories(dir / "pictures/album");
    WriteWholeFile(dir / "pictures/a.jpg", "a");
    WriteWholeFile(dir / "pictures/album/b.jpg", "b");
  }
  bool InTrash(const std::string& name) { return platform::FileExists(dir / ("data/Trash/files/" + name)); }

  TempFolder dir;
};

TEST_F(DeleteTest, FilesGoToTheTrashAndAFolderOnlyWhenTheUserAgrees) {
  const std::string folderQuestion = "Move the folder " + dir / "pictures/album" + " and everything in it to the trash?";
  DeleteRun run = DeleteInChild(dir, {dir / "pictures/a.jpg", dir / "pictures/album"}, {false}, true);
  EXPECT_EQ(run.result, FileOperationResult::Done);
  EXPECT_EQ(run.asked, std::vector<std::string>{folderQuestion});
  EXPECT_TRUE(InTrash("a.jpg"));
  EXPECT_EQ(ReadWholeFile(dir / "pictures/album/b.jpg"), "b") << "the user said no";
  run = DeleteInChild(dir, {dir / "pictures/album"}, {true}, true);
  EXPECT_EQ(run.result, FileOperationResult::Done);
  EXPECT_TRUE(InTrash("album/b.jpg"));
  EXPECT_FALSE(platform::FileExists(dir / "pictures/album"));
}

TEST_F(DeleteTest, WithoutATrashItAsksBeforeDeletingForGood) {
  DeleteRun run = DeleteInChild(dir, {dir / "pictures/a.jpg"}, {false}, false);
  EXPECT_EQ(run.result, FileOperationResult::Done);
  ASSERT_EQ(run.asked.size(), 1u);
  EXPECT_EQ(run.asked[0], dir / "pictures/a.jpg" + " cannot be moved to the trash. Delete it for good?");
  EXPECT_EQ(ReadWholeFile(dir / "pictures/a.jpg"), "a");
  run = DeleteInChild(dir, {dir / "pictures/a.jpg", dir / "pictures/album"}, {true, true, true}, false);
  EXPECT_EQ(run.result, FileOperationResult::Done);
  EXPECT_EQ(run.asked.size(), 3u) << "the file, the folder, the folder for good";
  EXPECT_EQ(dir.Listing(), "home pictures");
  EXPECT_FALSE(platform::FileExists(dir / "pictures/a.jpg"));
  EXPECT_FALSE(platform::FileExists(dir / "pictures/album"));
}

TEST_F(DeleteTest, SystemFoldersAndDrivesAreNeverDeleted) {
  ScopedEnv home("HOME", dir / "home");
  for (const std::string& path : {std::string("/usr"), dir.Path(), dir / "home"}) {
    ScriptedPrompt prompt;
    prompt.confirmAnswers = {true, true};
    EXPECT_EQ(browser::FileOperations(prompt, browser_test::VolumeAt(dir)).Delete({dir / "pictures/a.jpg", path}),
              FileOperationResult::Refused)
        << path;
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(prompt.reports.size(), 1u);
    EXPECT_EQ(ReadWholeFile(dir / "pictures/a.jpg"), "a");
  }
}

TEST(DropDecision, MovesOnOneFileSystemOrFromTheDesktopAndCopiesElse) {
  struct Case { const char* what; DropFacts facts; DropEffect effect; };
  const Case cases[] = {
      {"no files", {.hasFiles = false, .sameFileSystem = true}, DropEffect::None},
      {"a find list", {.hasFiles = true, .targetIsFindList = true, .sameFileSystem = true}, DropEffect::None},
      {"one file system", {.hasFiles = true, .sameFileSystem = true}, DropEffect::Move},
      {"another file system", {.hasFiles = true}, DropEffect::Copy},
      {"onto the desktop", {.hasFiles = true, .targetIsDesktop = true}, DropEffect::Move},
      {"from the desktop", {.hasFiles = true, .fromDesktop = true}, DropEffect::Move},
      {"a camera drag", {.hasFiles = true, .cameraDrag = true}, DropEffect::Move},
  };
  for (const Case& c : cases)
    EXPECT_EQ(browser::DecideDrop(c.facts), c.effect) << c.what;
}

// Linux has no drive letters: the device numbers decide.
TEST(DropDecision, TheFactsComeFromTheDisks) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "Desktop/sub");
  std::filesystem::create_directories(dir / "pictures");
  WriteWholeFile(dir / "Desktop/sub/a.jpg", "a");
  WriteWholeFile(dir / "pictures/b.jpg", "b");
  const std::string desktop = dir / "Desktop";
  DropFacts facts = browser::GatherDropFacts({dir / "pictures/b.jpg"}, dir / "Desktop/", desktop);
  EXPECT_TRUE(facts.hasFiles && facts.targetIsDesktop && facts.sameFileSystem && !facts.fromDesktop);
  facts = browser::GatherDropFacts({dir / "Desktop/sub/a.jpg"}, "/proc", desktop);
  EXPECT_TRUE(facts.fromDesktop && !facts.targetIsDesktop && !facts.sameFileSystem);
  facts = browser::GatherDropFacts({dir / "pictures/b.jpg"}, "/proc", desktop);
  EXPECT_EQ(browser::DecideDrop(facts), DropEffect::Copy) << "another file system";
  facts = browser::GatherDropFacts({dir / "Desktop.old/x"}, "/proc", desktop);
  EXPECT_FALSE(facts.fromDesktop) << "a folder beside the desktop is not in it";
  EXPECT_FALSE(browser::GatherDropFacts({}, dir / "pictures", desktop).hasFiles);
}

}  // namespace
