#include "browser/core/FileOperations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "FileOperationsTesting.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/SystemFolders.h"
#include "imagecore/base/Progress.h"
#include "platform/FaultInjection.h"
#include "platform/File.h"
#include "platform/PlatformTesting.h"

namespace {

using browser::FileOperationResult;
using browser::FileOperations;
using browser::ReplaceAnswer;
using browser_test::ScriptedPrompt;

ino_t InodeOf(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

class FileOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    browser::InstallBrowserStrings();
    MakeFolder(drive / "src/album/inner");
    MakeFolder(drive / "dst");
    WriteWholeFile(drive / "src/a.jpg", "new a");
    WriteWholeFile(drive / "src/b.jpg", "new b");
    WriteWholeFile(drive / "src/album/c.jpg", "new c");
    WriteWholeFile(drive / "src/album/inner/d.jpg", "new d");
  }
  void TearDown() override { platform::ClearInjectedFaults(); }

  FileOperations Operations() { return FileOperations(prompt, browser_test::VolumeAt(drive)); }

  TempFolder drive;
  ScriptedPrompt prompt;
};

TEST_F(FileOperationsTest, CopiesFilesAndFoldersIntoAFolder) {
  EXPECT_EQ(Operations().CopyInto({drive / "src/a.jpg", drive / "src/album"}, drive / "dst"), FileOperationResult::Done);
  EXPECT_EQ(ReadWholeFile(drive / "dst/a.jpg"), "new a");
  EXPECT_EQ(ReadWholeFile(drive / "dst/album/inner/d.jpg"), "new d");
  EXPECT_EQ(ReadWholeFile(drive / "src/album/inner/d.jpg"), "new d");
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(FileOperationsTest, AsksBeforeReplacingAFile) {
  struct Case {
    std::vector<ReplaceAnswer> answers;
    FileOperationResult result;
    std::string a, b;
    size_t questions;
  };
  const Case cases[] = {
      {{ReplaceAnswer::No, ReplaceAnswer::No}, FileOperationResult::Done, "old a", "old b", 2},
      {{ReplaceAnswer::Yes, ReplaceAnswer::No}, FileOperationResult::Done, "new a", "old b", 2},
      {{ReplaceAnswer::YesToAll}, FileOperationResult::Done, "new a", "new b", 1},
      {{ReplaceAnswer::Cancel}, FileOperationResult::Cancelled, "old a", "old b", 1},
  };
  for (const bool move : {false, true}) {
    for (const Case& c : cases) {
      WriteWholeFile(drive / "src/a.jpg", "new a");
      WriteWholeFile(drive / "src/b.jpg", "new b");
      WriteWholeFile(drive / "dst/a.jpg", "old a");
      WriteWholeFile(drive / "dst/b.jpg", "old b");
      prompt = ScriptedPrompt();
      prompt.replaceAnswers.assign(c.answers.begin(), c.answers.end());
      FileOperations operations = Operations();
      const std::vector<std::string> sources = {drive / "src/a.jpg", drive / "src/b.jpg"};
      EXPECT_EQ(move ? operations.MoveInto(sources, drive / "dst") : operations.CopyInto(sources, drive / "dst"),
                c.result);
      EXPECT_EQ(ReadWholeFile(drive / "dst/a.jpg"), c.a);
      EXPECT_EQ(ReadWholeFile(drive / "dst/b.jpg"), c.b);
      EXPECT_EQ(prompt.asked.size(), c.questions);
      EXPECT_EQ(platform::FileExists(drive / "src/a.jpg"), !move || c.a == "old a") << "a moved file leaves";
      EXPECT_EQ(drive.Listing(), "dst src");
    }
  }
}

// Device and inode decide, not the names.
TEST_F(FileOperationsTest, AFileOntoItselfIsLeftAloneButAnotherNameIsAnotherFile) {
  ASSERT_EQ(link((drive / "src/a.jpg").c_str(), (drive / "dst/a.jpg").c_str()), 0);
  WriteWholeFile(drive / "dst/B.JPG", "old B");
  EXPECT_EQ(Operations().Copy({drive / "src/a.jpg"}, {drive / "dst/a.jpg"}), FileOperationResult::Done);
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_EQ(ReadWholeFile(drive / "src/a.jpg"), "new a");
  prompt.replaceAnswers = {ReplaceAnswer::No};
  EXPECT_EQ(Operations().Copy({drive / "src/b.jpg"}, {drive / "dst/B.JPG"}), FileOperationResult::Done);
  EXPECT_EQ(prompt.asked, std::vector<std::string>{drive / "dst/B.JPG"});
  EXPECT_EQ(ReadWholeFile(drive / "dst/B.JPG"), "old B");
}

TEST_F(FileOperationsTest, AMoveOnOneFileSystemRenames) {
  const ino_t inode = InodeOf(drive / "src/album");
  EXPECT_EQ(Operations().MoveInto({drive / "src/album", drive / "src/a.jpg"}, drive / "dst"), FileOperationResult::Done);
  EXPECT_EQ(InodeOf(drive / "dst/album"), inode);
  EXPECT_EQ(drive.Listing(), "dst src");
  EXPECT_FALSE(platform::FileExists(drive / "src/album"));
  EXPECT_FALSE(platform::FileExists(drive / "src/a.jpg"));
}

// The rename across devices fails as the kernel would (EXDEV).
TEST_F(FileOperationsTest, AMoveBetweenFileSystemsCopiesThenDeletes) {
  for (const std::string source : {"a.jpg", "album"}) {
    platform::InjectRenameFailure(EXDEV);
    EXPECT_EQ(Operations().MoveInto({drive / ("src/" + source)}, drive / "dst"), FileOperationResult::Done) << source;
    EXPECT_FALSE(std::filesystem::exists(drive / ("src/" + source))) << source;
  }
  EXPECT_EQ(ReadWholeFile(drive / "dst/a.jpg"), "new a");
  EXPECT_EQ(ReadWholeFile(drive / "dst/album/c.jpg"), "new c");
  EXPECT_EQ(ReadWholeFile(drive / "dst/album/inner/d.jpg"), "new d");
}

// A file the user keeps in the target keeps its source too, and its folder.
TEST_F(FileOperationsTest, AMoveBetweenFileSystemsKeepsWhatWasNotMoved) {
  MakeFolder(drive / "dst/album");
  WriteWholeFile(drive / "dst/album/c.jpg", "old c");
  prompt.replaceAnswers = {ReplaceAnswer::No};
  platform::InjectRenameFailure(EXDEV);
  EXPECT_EQ(Operations().MoveInto({drive / "src/album"}, drive / "dst"), FileOperationResult::Done);
  EXPECT_EQ(ReadWholeFile(drive / "dst/album/c.jpg"), "old c");
  EXPECT_EQ(ReadWholeFile(drive / "src/album/c.jpg"), "new c");
  EXPECT_EQ(ReadWholeFile(drive / "dst/album/inner/d.jpg"), "new d");
  EXPECT_FALSE(platform::FileExists(drive / "src/album/inner"));
}

TEST_F(FileOperationsTest, RefusesBeforeTouchingAnything) {
  MakeFolder(drive / "elsewhere");
  const TempFolder outside;
  struct Case {
    const char* what;
    std::vector<std::string> sources;
    std::string folder;
    bool move;
  };
  const Case cases[] = {
      {"the volume root", {drive / "src/a.jpg", drive.Path()}, drive / "dst", true},
      {"a system folder", {drive / "src/a.jpg", "/usr"}, drive / "dst", true},
      {"a folder into itself", {drive / "src/a.jpg", drive / "src/album"}, drive / "src/album", true},
      {"a folder into its child", {drive / "src/a.jpg", drive / "src/album"}, drive / "src/album/inner", false},
      {"a missing source", {drive / "src/a.jpg", drive / "src/gone.jpg"}, drive / "dst", false},
      {"a target outside the drives", {drive / "src/a.jpg"}, outside.Path(), false},
      {"a missing target", {drive / "src/a.jpg"}, drive / "nowhere", false},
  };
  for (const Case& c : cases) {
    prompt = ScriptedPrompt();
    FileOperations operations = Operations();
    EXPECT_EQ(c.move ? operations.MoveInto(c.sources, c.folder) : operations.CopyInto(c.sources, c.folder),
              FileOperationResult::Refused)
        << c.what;
    EXPECT_EQ(prompt.reports.size(), 1u) << c.what;
    EXPECT_EQ(drive.Listing(), "dst elsewhere src") << c.what;
    EXPECT_EQ(ReadWholeFile(drive / "src/a.jpg"), "new a") << c.what;
    EXPECT_FALSE(platform::FileExists(drive / "dst/a.jpg")) << c.what;
    EXPECT_EQ(outside.Listing(), "") << c.what;
  }
  prompt = ScriptedPrompt();
  Operations().CopyInto({drive / "src/a.jpg"}, outside.Path());
  EXPECT_EQ(prompt.reports, std::vector<std::string>{"The targeted drive for this move, copy, or download is invalid."});
}

// Moving it between file systems would empty the other drive.
TEST_F(FileOperationsTest, AFolderHoldingAnotherDriveStays) {
  const browser::VolumeList volumes = browser::VolumeList::FromMountInfo(
      "40 1 8:1 / " + drive.Path() + " rw - ext4 /dev/sdz1 rw\n41 40 8:2 / " + drive / "src/album/inner" +
      " rw - vfat /dev/sdy1 rw\n");
  prompt.confirmAnswers = {true, true};
  FileOperations operations(prompt, volumes);
  platform::InjectRenameFailure(EXDEV);
  EXPECT_EQ(operations.MoveInto({drive / "src/album"}, drive / "dst"), FileOperationResult::Refused);
  EXPECT_EQ(operations.Delete({drive / "src"}), FileOperationResult::Refused);
  EXPECT_EQ(operations.Rename(drive / "src/album/inner", "other"), FileOperationResult::Refused);
  EXPECT_EQ(prompt.reports.size(), 3u);
  EXPECT_EQ(ReadWholeFile(drive / "src/album/inner/d.jpg"), "new d");
  EXPECT_EQ(operations.MoveInto({drive / "src/album/c.jpg"}, drive / "dst"), FileOperationResult::Done);
}

TEST(SystemFolders, AreTheSystemsOwnAndTheHomeFolderItself) {
  TempFolder home;
  MakeFolder(home / "Pictures");
  symlink("/usr", (home / "usr-link").c_str());
  const ScopedEnv variable("HOME", home.Path() + "/");
  struct Case { std::string path; bool system; };
  const Case cases[] = {
      {"/", true},          {"/usr", true},          {"/usr/", true},         {"/etc", true},
      {"/bin", true},       {"/boot", true},         {"/lib", true},          {"/lib64", true},
      {"/var", true},       {"/usr/../etc", true},   {"/var/tmp", false},     {"/lib/x", false},
      {"/usrx", false},     {home.Path(), true},     {home / "Pictures", false},
      {home / "Pictures/..", true},                  {home / "usr-link", false},  // the link, not /usr
  };
  for (const Case& c : cases)
    EXPECT_EQ(browser::IsSystemFolder(c.path), c.system) << c.path;
}

TEST_F(FileOperationsTest, RenamesNeverReplaceAndTakeOnlyPlainNames) {
  WriteWholeFile(drive / "src/B.JPG", "other b");
  struct Case { std::string path, name; FileOperationResult result; };
  const Case cases[] = {
      {drive / "src/a.jpg", "b.jpg", FileOperationResult::Refused},
      {drive / "src/a.jpg", "album", FileOperationResult::Refused},
      {drive / "src/album", "a.jpg", FileOperationResult::Refused},
      {drive / "src/a.jpg", "../x", FileOperationResult::Refused},
      {drive / "src/a.jpg", "a/b", FileOperationResult::Refused},
      {drive / "src/a.jpg", "..", FileOperationResult::Refused},
      {drive / "src/a.jpg", "", FileOperationResult::Refused},
      {drive / "src/a.jpg", "a\nb", FileOperationResult::Refused},
      {drive.Path(), "drive", FileOperationResult::Refused},
      {drive / "src/a.jpg", "a.jpg", FileOperationResult::Done},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Operations().Rename(c.path, c.name), c.result) << c.name;
    EXPECT_EQ(drive.Listing(), "dst src");
    EXPECT_EQ(ReadWholeFile(drive / "src/a.jpg"), "new a") << c.name;
    EXPECT_EQ(ReadWholeFile(drive / "src/b.jpg"), "new b") << c.name;
  }
  EXPECT_EQ(Operations().Rename(drive / "src/b.jpg", "b.JPG"), FileOperationResult::Done) << "another name on Linux";
  EXPECT_EQ(ReadWholeFile(drive / "src/b.JPG"), "new b");
  EXPECT_EQ(ReadWholeFile(drive / "src/B.JPG"), "other b");
  EXPECT_EQ(Operations().Rename(drive / "src/album", "Album 2"), FileOperationResult::Done);
  EXPECT_EQ(ReadWholeFile(drive / "src/Album 2/c.jpg"), "new c");
}

// Stops after `calls` questions about cancelling.
class CancellingSink : public ProgressSink {
 public:
  explicit CancellingSink(int calls) : ProgressSink(NotCurrent{}), calls_(calls) {}
  void Open() override {}
  int IsCancelled() override { return --calls_ < 0; }

 private:
  int calls_;
};

TEST_F(FileOperationsTest, ACancelStopsBetweenFilesAndInsideACopy) {
  std::string big(100000, 'x');
  WriteWholeFile(drive / "src/big.jpg", big);
  WriteWholeFile(drive / "dst/big.jpg", "old big");
  prompt.replaceAnswers = {ReplaceAnswer::YesToAll};
  for (int calls = 0; calls < 8; ++calls) {
    CancellingSink sink(calls);
    FileOperations operations(prompt, browser_test::VolumeAt(drive), &sink);
    const FileOperationResult result = operations.CopyInto({drive / "src/a.jpg", drive / "src/big.jpg"}, drive / "dst");
    EXPECT_EQ(result, FileOperationResult::Cancelled) << calls;
    const std::string target = ReadWholeFile(drive / "dst/big.jpg");
    EXPECT_TRUE(target == "old big") << calls << ": " << target.size() << " bytes";
    EXPECT_EQ(drive.Listing(), "dst src");
  }
}

}  // namespace
