/*
 * Drives DiskFile against a temporary folder and checks the returned codes, the file contents and
 * the folder listing. The fixture puts photo.jpg with old content there before a test body runs.
 * Opening it with create and write access starts a safe save: Write leaves the old file alone,
 * Close(false) puts the new content in its place, and Close(true) or destruction drops it. A file
 * opened in place is changed directly, so there a discarding close deletes it. Injected faults
 * live outside the DiskFile objects and must be cleared before the next round or test.
 */
#include "imagecore/base/DiskFile.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "TempFolder.h"
#include "imagecore/base/TextString.h"
#include "platform/FaultInjection.h"
#include "platform/Paths.h"

namespace {

const std::string kOld = "old picture bytes\n";
// Differs from kOld in both length and content, so a partly replaced file equals neither. At 50000
// bytes it is also long enough for a disk-full limit of 1000 to strike in the middle of the write.
const std::string kNew(50000, 'n');

class DiskFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    WriteWholeFile(target, kOld);
  }
  // Runs even when a failed assertion has left the test body early, so a fault injected by one
  // test cannot reach the next.
  void TearDown() override { platform::ClearInjectedFaults(); }

  // Opens a safe save over the target and writes the new content.
  void StartSave(DiskFile& file, uint32_t mode = kOpenCreate | kOpenReadWrite) {
    ASSERT_TRUE(file.Open(mode)) << file.GetError();
    ASSERT_TRUE(file.IsSafeSaving());
    ASSERT_EQ(file.Write(kNew.data(), (int32_t)kNew.size()), (int32_t)kNew.size());
  }

  // Must stay declared before target, whose initializer uses it; members are initialized in
  // declaration order.
  TempFolder dir;
  std::string target = dir / "photo.jpg";
};

TEST_F(DiskFileTest, SafeSaveWritesBesideTheOldFileAndReplacesItOnClose) {
  for (uint32_t mode : {0x1002u, 0x1101u, 0x1102u, 0x0102u}) {
    // The previous round ended with kNew under this name, so the old content has to be put back
    // for the check during the save to mean anything.
    WriteWholeFile(target, kOld);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    DiskFile file(target.c_str());
    StartSave(file, mode);
    const std::string temp = file.GetTempPath();
    // The temporary path may be empty, and then the listing must show nothing extra. Otherwise the
    // temporary file has to be in the same folder: the substr drops the folder path and its
    // separator, leaving the bare name to compare.
    EXPECT_EQ(dir.Listing(), temp.empty() ? "photo.jpg" : "photo.jpg " + temp.substr(dir.Path().size() + 1));
    EXPECT_EQ(ReadWholeFile(target), kOld) << "untouched while the save runs";
    EXPECT_EQ(file.Close(false), 0u) << std::hex << mode;
    EXPECT_EQ(file.GetError(), 0u);
    EXPECT_EQ(ReadWholeFile(target), kNew);
    EXPECT_EQ(dir.Listing(), "photo.jpg");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // The mask strips the file type bits that stat also reports, leaving the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the new file keeps the old mode";
  }
}

TEST_F(DiskFileTest, DiscardedOrAbandonedSafeSaveLeavesTheOldFile) {
  {
    DiskFile file(target.c_str());
    StartSave(file);
    EXPECT_EQ(file.Close(true), 0u);
  }
  {
    DiskFile file(target.c_str());
    StartSave(file);
    DiskFile again(target.c_str());
    // Two saves over one target are now running at once, so neither may disturb the other's
    // temporary file or the target.
    StartSave(again);
    ASSERT_TRUE(again.Open(kOpenRead)) << "reopening throws the unfinished save away";
  }  // both destroyed while open
  EXPECT_EQ(ReadWholeFile(target), kOld);
  // A listing with the target alone shows that the destructor and the reopening both removed their
  // temporary files, not just that the content survived.
  EXPECT_EQ(dir.Listing(), "photo.jpg");
}

TEST_F(DiskFileTest, ReadOnlyFileRefusesASafeSave) {
  DiskFile file(target.c_str());
  ASSERT_TRUE(file.SetReadOnly());
  EXPECT_TRUE(file.IsReadOnly());
  EXPECT_FALSE(file.Open(kOpenCreate | kOpenWrite | kOpenSafeSave));
  EXPECT_EQ(file.GetError(), 5u);
  // The refusal has to come before anything is created, so no temporary file may be left behind.
  EXPECT_EQ(dir.Listing(), "photo.jpg");
  EXPECT_EQ(ReadWholeFile(target), kOld);
  // With the flag cleared the same open succeeds, which ties the refusal to the flag. The save is
  // then left open and dropped by the destructor.
  ASSERT_TRUE(file.ClearReadOnly());
  EXPECT_TRUE(file.Open(kOpenCreate | kOpenWrite | kOpenSafeSave));
}

TEST_F(DiskFileTest, NewFileAppearsOnlyWhenItIsComplete) {
  for (uint32_t mode : {0x1001u, 0x1002u, 0x1101u}) {
    const std::string fresh = dir / "fresh.jpg";
    DiskFile file(fresh.c_str());
    ASSERT_TRUE(file.Open(mode));
    EXPECT_TRUE(file.IsSafeSaving());
    EXPECT_EQ(file.Write("new", 3), 3);
    EXPECT_FALSE(file.Exists()) << "nothing under the name before the close";
    EXPECT_EQ(file.Close(false), 0u);
    EXPECT_EQ(ReadWholeFile(fresh), "new");
    EXPECT_EQ(dir.Listing(), "fresh.jpg photo.jpg");
    // Removes the file so that the next mode again starts with no file under this name.
    ASSERT_TRUE(file.Delete() == 0);
  }
  DiskFile missing((dir / "missing.jpg").c_str());
  EXPECT_FALSE(missing.Open(kOpenSafeSave | kOpenWrite)) << "a safe save alone does not create";
  EXPECT_EQ(missing.GetError(), 2u);
}

TEST_F(DiskFileTest, CloseOfAFileWrittenDirectlyReportsAFailedSync) {
  DiskFile file((dir / "fresh.jpg").c_str());
  ASSERT_TRUE(file.Open(kOpenCreate | kOpenWrite));
  // Injected after the open, so that only the write and the close can meet the fault.
  platform::InjectDiskFull(3);  // the data fit, the sync finds the disk full
  EXPECT_EQ(file.Write("new", 3), 3);
  EXPECT_EQ(file.Close(false), 112u);
  EXPECT_EQ(file.GetError(), 112u);
  // The handle is given up even though the close reports a failure, so a caller has nothing left
  // to close again.
  EXPECT_EQ(file.GetHandle(), -1);
}

TEST_F(DiskFileTest, FailuresDuringASaveKeepTheOldFileAndAreReportedByClose) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas capture nothing; kNew is at
    // namespace scope and needs no capture.
    void (*inject)();
    uint32_t writeError;  // what Write keeps, 0 when the write works
    uint32_t closeError;
  };
  // With room for 1000 of the 50000 bytes, Write reports 0 rather than a partial count and keeps
  // 112. With room for exactly 50000, Write succeeds and the shortage surfaces in Close. Rename
  // faults also surface there, EXDEV as 17 and EIO as 31.
  const Case cases[] = {
      {"rename across devices", [] { platform::InjectRenameFailure(EXDEV); }, 0, 17},
      {"rename I/O error", [] { platform::InjectRenameFailure(EIO); }, 0, 31},
      {"disk full while writing", [] { platform::InjectDiskFull(1000); }, 112, 112},
      {"disk full at the sync", [] { platform::InjectDiskFull(kNew.size()); }, 0, 112},
  };
  for (const Case& c : cases) {
    DiskFile file(target.c_str());
    ASSERT_TRUE(file.Open(kOpenCreate | kOpenWrite));
    c.inject();
    int32_t written = file.Write(kNew.data(), (int32_t)kNew.size());
    EXPECT_EQ(written, c.writeError ? 0 : (int32_t)kNew.size()) << c.what;
    EXPECT_EQ(file.GetError(), c.writeError) << c.what;
    if (c.writeError) {
      // Room comes back and the error is cleared: the incomplete content must
      // still not replace the old file.
      platform::ClearInjectedFaults();
      TextString ignored;
      // Fetching the text resets GetError to 0, so Close can return 112 only if the failed write
      // is remembered apart from that error.
      file.GetErrorText(ignored);
    }
    EXPECT_EQ(file.Close(false), c.closeError) << c.what;
    EXPECT_EQ(file.GetError(), c.closeError) << c.what;
    EXPECT_EQ(ReadWholeFile(target), kOld) << c.what;
    EXPECT_EQ(dir.Listing(), "photo.jpg") << c.what;
    // Without this a rename fault could still be active in the next case and hide the error that
    // case expects.
    platform::ClearInjectedFaults();
  }
}

TEST_F(DiskFileTest, InPlaceReadWriteSeekAndDiscardDeletes) {
  DiskFile file(target.c_str());
  ASSERT_TRUE(file.Open(kOpenReadWrite));
  EXPECT_FALSE(file.IsSafeSaving());
  // The old content is 18 bytes: the end is at 18, writing 4 makes the size 22, and seeking back 4
  // returns to 18.
  EXPECT_EQ(file.SeekToEnd(), (int64_t)kOld.size());
  EXPECT_EQ(file.Write("tail", 4), 4);
  EXPECT_EQ(file.GetSize(), (int64_t)kOld.size() + 4) << "the open file's size";
  EXPECT_EQ(file.Seek(kSeekCurrent, -4), (int64_t)kOld.size());
  char back[5] = {};
  // Ten bytes are requested but four remain before the end, so a short count is a normal result
  // and not an error.
  EXPECT_EQ(file.Read(back, 10), 4);
  EXPECT_STREQ(back, "tail");
  EXPECT_EQ(file.Read(back, 0), 0);
  EXPECT_EQ(file.Close(false), 0u);
  EXPECT_EQ(ReadWholeFile(target), kOld + "tail");
  ASSERT_TRUE(file.Open(kOpenRead));
  EXPECT_EQ(file.Close(true), 0u);
  EXPECT_FALSE(file.Exists()) << "closing with discard deletes a file opened in place";
}

TEST_F(DiskFileTest, ClosedStreamRefusesIoWithInvalidHandle) {
  DiskFile file(target.c_str());
  char byte;
  // Zero is also what a read of nothing returns, so the caller needs GetError to tell a closed
  // stream apart.
  EXPECT_EQ(file.Read(&byte, 1), 0);
  EXPECT_EQ(file.GetError(), 6u);
  EXPECT_EQ(file.Seek(kSeekStart, 0), -1);
  EXPECT_EQ(file.GetSize(), (int64_t)kOld.size()) << "closed: the size of the file at the path";
}

TEST_F(DiskFileTest, ErrorTextIsTheSystemsAndClearsTheError) {
  DiskFile file((dir / "absent.jpg").c_str());
  EXPECT_FALSE(file.Open(kOpenRead));
  EXPECT_EQ(file.GetError(), 2u);
  TextString text("unchanged");
  EXPECT_TRUE(file.GetErrorText(text));
  EXPECT_STREQ(text.Text(), "No such file or directory");
  EXPECT_EQ(file.GetError(), 0u);
  EXPECT_FALSE(file.GetErrorText(text));
  DiskFile nested((dir / "no/folder/x.jpg").c_str());
  EXPECT_FALSE(nested.Open(kOpenCreate | kOpenWrite));
  // A missing folder gives 3, while a missing file in an existing folder gives 2.
  EXPECT_EQ(nested.GetError(), 3u);
}

TEST_F(DiskFileTest, TooLongPathIsRefusedNotCut) {
  // The name alone is already kMaxPath characters before the folder is added. A silently shortened
  // path would create a file under another name, which the listing would show.
  std::string longPath = dir / std::string(platform::kMaxPath, 'x');
  DiskFile file(longPath.c_str());
  EXPECT_FALSE(file.Open(kOpenCreate | kOpenWrite));
  EXPECT_EQ(file.GetError(), 206u);
  EXPECT_EQ(dir.Listing(), "photo.jpg");
}

TEST_F(DiskFileTest, RenameReplacesAnExistingTargetAndFollowsThePath) {
  std::string other = dir / "other.jpg";
  WriteWholeFile(other, "other");
  DiskFile file(other.c_str());
  EXPECT_EQ(file.Rename(target.c_str()), 0u);
  EXPECT_STREQ(file.GetPath()->Text(), target.c_str());
  EXPECT_EQ(ReadWholeFile(target), "other");
  EXPECT_EQ(dir.Listing(), "photo.jpg");
  DiskFile missing((dir / "missing.jpg").c_str());
  EXPECT_EQ(missing.Rename(target.c_str()), 2u);
  // The stored path changes only when the rename succeeds; after a failure the object still refers
  // to its original file.
  EXPECT_STREQ(missing.GetPath()->Text(), (dir / "missing.jpg").c_str());
}

TEST_F(DiskFileTest, TimesComeFromTheFileAndAreZeroWhenItIsMissing) {
  // The two times differ so that swapping them would be noticed. The creation time cannot be set
  // this way, so it is merely checked to be positive.
  struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}};  // accessed, modified
  ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
  DiskFile file(target.c_str());
  EXPECT_EQ(file.GetAccessedTime(), 1000000000);
  EXPECT_EQ(file.GetModifiedTime(), 1200000000);
  EXPECT_GT(file.GetCreatedTime(), 0);
  DiskFile missing((dir / "missing.jpg").c_str());
  EXPECT_EQ(missing.GetCreatedTime(), 0);
  EXPECT_EQ(missing.GetModifiedTime(), 0);
  EXPECT_EQ(missing.GetSize(), 0);
  EXPECT_TRUE(missing.IsReadOnly()) << "a missing file counts as read-only";
}

TEST(DiskFileExtension, LastDotAndAtMostThreeCharacters) {
  struct Case { const char* path; const char* extension; };
  const Case cases[] = {
      {"/pics/photo.jpg", ".jpg"},
      {"/pics/photo.jpeg", ".jpe"},
      {"/pics/a.b/c", ".b/c"},
      {"/pics/photo", ""},
      {".profile", ""},
      {"/pics/archive.tar.gz", ".gz"},
      {"/pics/name.", "."},
  };
  for (const Case& c : cases) {
    // Prefilled so that a path without an extension must actively write an empty string.
    char extension[kExtensionBufferSize] = "junk";
    DiskFile(c.path).GetExtension(extension, sizeof extension);
    EXPECT_STREQ(extension, c.extension) << c.path;
  }
  // Room for two characters and the terminator, so ".jpg" becomes ".j".
  char small[3];
  DiskFile("/pics/photo.jpg").GetExtension(small, sizeof small);
  EXPECT_STREQ(small, ".j") << "cut to the buffer";
}

TEST(DiskFileClone, CopiesThePathAndStartsClosed) {
  DiskFile file("/pics/photo.jpg");
  // The caller owns the clone, so the unique_ptr deletes it.
  std::unique_ptr<FileStream> clone(file.Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_STREQ(clone->GetPath()->Text(), "/pics/photo.jpg");
  EXPECT_EQ(clone->GetHandle(), -1);
  EXPECT_FALSE(clone->IsInMemory());
}

}  // namespace
