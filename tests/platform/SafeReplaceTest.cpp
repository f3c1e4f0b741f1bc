#include "platform/SafeReplace.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "platform/FaultInjection.h"
#include "platform/File.h"
#include "platform/FileError.h"

namespace {

using namespace platform;

const std::string kOld = "old content that must survive\n";
const std::string kNew(100000, 'n');

class SafeReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    WriteWholeFile(target, kOld);
  }
  void TearDown() override { ClearInjectedFaults(); }

  int Save(const std::string& content) {
    return WriteFileAtomic(target, content.data(), content.size());
  }
  uint32_t ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
  }

  TempFolder dir;
  std::string target = dir / "picture.jpg";
};

TEST_F(SafeReplaceTest, CommitReplacesContentAndLeavesNoTemporaryFile) {
  EXPECT_EQ(Save(kNew), 0);
  EXPECT_EQ(ReadWholeFile(target), kNew);
  EXPECT_EQ(dir.Listing(), "picture.jpg");
}

TEST_F(SafeReplaceTest, SaveKeepsTheOldFilesMode) {
  for (mode_t mode : {0600, 0640, 0755, 0604}) {
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    ASSERT_EQ(Save(kNew), 0);
    EXPECT_EQ(ModeOf(target), mode) << std::oct << mode;
  }
}

TEST_F(SafeReplaceTest, CreatedFileGetsTheUmaskMode) {
  mode_t mask = umask(027);
  std::string fresh = dir / "fresh.reg";
  int result = WriteFileAtomic(fresh, "x", 1);
  umask(mask);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ModeOf(fresh), 0640u);
  EXPECT_EQ(ReadWholeFile(fresh), "x");
}

TEST_F(SafeReplaceTest, DiscardAndDestructionLeaveTheOldFile) {
  {
    SafeReplace save;
    ASSERT_TRUE(save.Begin(target));
    EXPECT_EQ(ParentFolder(save.TempPath()), dir.Path());
    EXPECT_EQ(save.TempPath().substr(dir.Path().size() + 1, 3), "SDX");
    ASSERT_EQ(WriteFile(save.Fd(), kNew.data(), kNew.size()), (int64_t)kNew.size());
    save.Discard();
    EXPECT_FALSE(save.Active());
    EXPECT_FALSE(save.Commit()) << "nothing left to commit";
  }
  {
    SafeReplace save;
    ASSERT_TRUE(save.Begin(target));
    ASSERT_EQ(WriteFile(save.Fd(), kNew.data(), kNew.size()), (int64_t)kNew.size());
  }
  EXPECT_EQ(ReadWholeFile(target), kOld);
  EXPECT_EQ(dir.Listing(), "picture.jpg");
}

TEST_F(SafeReplaceTest, ReadOnlyTargetIsRefusedWithAccessDenied) {
  ASSERT_TRUE(SetReadOnly(target, true));
  EXPECT_EQ(Save(kNew), (int)kErrorAccessDenied);
  EXPECT_EQ(ReadWholeFile(target), kOld);
  EXPECT_EQ(dir.Listing(), "picture.jpg");
}

TEST_F(SafeReplaceTest, BadTargetsReportTheirCodes) {
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  EXPECT_EQ(WriteFileAtomic(dir / "missing/file", "x", 1), (int)kErrorPathNotFound);
  EXPECT_EQ(WriteFileAtomic(dir / "folder", "x", 1), (int)kErrorAccessDenied);
  EXPECT_EQ(dir.Listing(), "folder picture.jpg");
}

TEST_F(SafeReplaceTest, FailedRenameLeavesOldFileAndNoTemporaryFile) {
  struct Case { int err; uint32_t code; };
  for (Case c : {Case{EXDEV, kErrorNotSameDevice}, Case{EIO, kErrorGeneralFailure}}) {
    InjectRenameFailure(c.err);
    EXPECT_EQ(Save(kNew), (int)c.code);
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(dir.Listing(), "picture.jpg");
  }
  EXPECT_EQ(Save(kNew), 0) << "an injected rename failure is used once";
}

TEST_F(SafeReplaceTest, FullDiskLeavesOldFileAndNoTemporaryFile) {
  // Full before the first byte, in the middle, and just when the data fit
  // (the sync then finds the disk full).
  for (uint64_t room : {uint64_t{0}, uint64_t{4096}, uint64_t{kNew.size()}}) {
    InjectDiskFull(room);
    EXPECT_EQ(Save(kNew), (int)kErrorDiskFull) << room;
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(dir.Listing(), "picture.jpg");
  }
}

TEST_F(SafeReplaceTest, SymbolicLinkStaysAndItsFileIsReplaced) {
  std::string link = dir / "link.jpg";
  ASSERT_EQ(symlink("picture.jpg", link.c_str()), 0);
  ASSERT_EQ(WriteFileAtomic(link, kNew.data(), kNew.size()), 0);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadWholeFile(target), kNew);
}

TEST_F(SafeReplaceTest, ProcessKilledInTheMiddleOfASaveLeavesTheOldFile) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SafeReplace save;
    if (!save.Begin(target) || WriteFile(save.Fd(), kNew.data(), kNew.size() / 2) < 0)
      _exit(1);
    raise(SIGSTOP);  // the parent kills us here, before the commit
    save.Commit();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the child failed before it stopped";
  // The half-written new content sits in the temporary file.
  std::string listing = dir.Listing();
  ASSERT_EQ(listing.rfind("SDX", 0), 0u) << listing;
  EXPECT_EQ(ReadWholeFile(dir / listing.substr(0, listing.find(' '))).size(), kNew.size() / 2);
  kill(child, SIGKILL);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadWholeFile(target), kOld);
  // The dead process's temporary file stays behind under its SDX name.
  EXPECT_EQ(dir.Listing().substr(listing.find(' ') + 1), "picture.jpg");
}

}  // namespace
