/*
 * Runs the file functions against real files in a temporary folder and checks that failures come
 * back as Windows error codes. A failing call returns -1 or false and leaves its code, with the
 * errno behind it, in the last file error, which the tests then read. That error and the injected
 * faults outlive a single call, so the fixture offers a way to read and clear the code and drops
 * the faults after each test.
 */
#include "platform/File.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "TempFolder.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"

namespace {

using namespace platform;

// EEXIST is the errno listed with two answers: ExistsAs picks 80 or 183 for it.
TEST(FileError, ErrnoMapsToTheWindowsCodes) {
  struct Case { int err; ExistsAs exists; uint32_t code; };
  const Case cases[] = {
      {0, ExistsAs::FileExists, 0},
      {ENOENT, ExistsAs::FileExists, 2},
      {ENOTDIR, ExistsAs::FileExists, 3},
      {EACCES, ExistsAs::FileExists, 5},
      {EPERM, ExistsAs::FileExists, 5},
      {EROFS, ExistsAs::FileExists, 5},
      {EISDIR, ExistsAs::FileExists, 5},
      {EBUSY, ExistsAs::FileExists, 32},
      {ETXTBSY, ExistsAs::FileExists, 32},
      {EWOULDBLOCK, ExistsAs::FileExists, 32},
      {EEXIST, ExistsAs::FileExists, 80},
      {EEXIST, ExistsAs::AlreadyExists, 183},
      {ENOSPC, ExistsAs::FileExists, 112},
      {EDQUOT, ExistsAs::FileExists, 112},
      {ENAMETOOLONG, ExistsAs::FileExists, 206},
      {EXDEV, ExistsAs::FileExists, 17},
      {EIO, ExistsAs::FileExists, 31},
      {EPROTO, ExistsAs::FileExists, 31},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorCodeFromErrno(c.err, c.exists), c.code) << "errno " << c.err;
}

// Without an errno argument, ErrorText uses the kept one only if the code asked for is the code
// kept with it. With access denied and EROFS kept, asking for access denied gives the EROFS text,
// while asking for file not found passes it over. A code with no text of its own, such as 4242, is
// shown as a number.
TEST(FileError, TextIsTheSystemsForTheKeptErrnoElseTheCodes) {
  EXPECT_EQ(ErrorText(kErrorDiskFull, ENOSPC), "No space left on device");
  SetLastFileError({kErrorAccessDenied, EROFS});
  EXPECT_EQ(ErrorText(kErrorAccessDenied), "Read-only file system");
  EXPECT_EQ(ErrorText(kErrorFileNotFound), "File not found") << "another code: its own text";
  EXPECT_EQ(ErrorText(4242), "Error 4242");
}

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.Path().empty()); }
  // Runs even when a test stops early at a failed ASSERT, so its injected faults do not reach the
  // next test.
  void TearDown() override { ClearInjectedFaults(); }
  // Code of the last failure, cleared for the next check.
  uint32_t TakeCode() {
    uint32_t code = LastFileError().code;
    // Without this, a later call that failed but set no code would pass on the code of an earlier
    // check.
    SetLastFileError({});
    return code;
  }
  TempFolder dir;
};

TEST_F(FileTest, ReadWriteSeekRoundTripWithPositionsPastFourGigabytes) {
  std::string path = dir / "big.bin";
  int fd = OpenFile(path, FileAccess::ReadWrite, FileCreate::CreateAlways);
  ASSERT_GE(fd, 0);
  // 5 GiB + 3 is 5368709123, beyond 32 bits: an offset cut to 32 bits would come out as
  // 1073741827. Seeking past the end before writing leaves a hole, so on file systems with sparse
  // files only the last few bytes take up room.
  const int64_t far = (int64_t{5} << 30) + 3;
  EXPECT_EQ(SeekFile(fd, far, 0), far);
  EXPECT_EQ(WriteFile(fd, "xyz", 3), 3);
  // Origin 1 counts from the current position, which the write moved on by 3; origin 2 below
  // counts from the end, so -3 lands on the first byte written.
  EXPECT_EQ(SeekFile(fd, 0, 1), far + 3);
  EXPECT_EQ(SeekFile(fd, -3, 2), far);
  char buffer[8] = {};
  // Eight bytes are asked for and three are left. The zeroed buffer supplies the terminator that
  // the string comparison needs.
  EXPECT_EQ(ReadFile(fd, buffer, sizeof buffer), 3) << "short only at the end";
  EXPECT_STREQ(buffer, "xyz");
  FileInfo info;
  ASSERT_TRUE(GetFileInfo(fd, info));
  EXPECT_EQ(info.size, far + 3);
  EXPECT_EQ(SeekFile(fd, 7, 99), 7) << "unknown origins seek from the start";
  EXPECT_TRUE(CloseFile(fd));
}

TEST_F(FileTest, OpenFailuresGiveTheirCodes) {
  WriteWholeFile(dir / "there", "data");
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  struct Case { std::string path; FileAccess access; FileCreate create; uint32_t code; };
  // Code 2 means that only the last part of the path is missing, code 3 that a folder on the way
  // is missing or is a file. open(2) reports ENOENT both for "absent" and for "no/such/file", so
  // errno alone cannot separate them. A folder is refused even for reading.
  const Case cases[] = {
      {dir / "absent", FileAccess::Read, FileCreate::OpenExisting, 2},
      {dir / "no/such/file", FileAccess::Read, FileCreate::OpenExisting, 3},
      {dir / "no/such/file", FileAccess::Write, FileCreate::CreateAlways, 3},
      {dir / "there/below", FileAccess::Read, FileCreate::OpenExisting, 3},
      {dir / "there", FileAccess::Write, FileCreate::CreateNew, 80},
      {dir / "folder", FileAccess::Read, FileCreate::OpenExisting, 5},
      {dir / std::string(5000, 'n'), FileAccess::Read, FileCreate::OpenExisting, 206},
  };
  for (const Case& c : cases) {
    // The message is cut to 80 characters because one path holds a name of 5000.
    EXPECT_EQ(OpenFile(c.path, c.access, c.create), -1) << c.path.substr(0, 80);
    EXPECT_EQ(TakeCode(), c.code) << c.path.substr(0, 80);
  }
}

// EXPECT_EXIT runs the nine pairs of access and create mode in a child process. Exit code 1 means
// that an open succeeded or failed for another reason; a blocked open ends in a signal instead of
// exit code 0, which fails the test as well.
TEST_F(FileTest, OnlyRegularFilesOpenAndAFifoNeverBlocks) {
  const std::string fifo = dir / "x.jpg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A blocking open would wait for a writer for ever: the alarm ends the child.
  EXPECT_EXIT(
      {
        alarm(10);
        for (FileAccess access : {FileAccess::Read, FileAccess::Write, FileAccess::ReadWrite})
          for (FileCreate create : {FileCreate::OpenExisting, FileCreate::OpenAlways, FileCreate::CreateAlways})
            if (OpenFile(fifo, access, create) != -1 || LastFileError().code != kErrorAccessDenied ||
                ErrorText(LastFileError().code) != "Not a regular file")
              _exit(1);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  struct stat st {};
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
  const int null = OpenFile("/dev/null", FileAccess::Read);
  EXPECT_EQ(null, -1) << "a device is not opened";
  // The reason is kept in the errno field as a value of its own, which lets the text say "Not a
  // regular file" where the code is only access denied.
  EXPECT_EQ(LastFileError().sysErrno, kNotRegularFile);
}

TEST_F(FileTest, ReadOnlyIsTheOwnerWriteBitAndHoldsForEveryone) {
  std::string path = dir / "photo.jpg";
  WriteWholeFile(path, "keep");
  // Group write is set at the start so that the two changes below show which write bits each one
  // touches.
  ASSERT_EQ(chmod(path.c_str(), 0664), 0);
  EXPECT_FALSE(IsReadOnly(path));
  ASSERT_TRUE(SetReadOnly(path, true));
  EXPECT_TRUE(IsReadOnly(path));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Setting read-only takes the write bit from everyone, not just the owner: 0664 becomes 0444.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  // Even root may not write a read-only file, and a truncating open must not empty it.
  EXPECT_EQ(OpenFile(path, FileAccess::Write, FileCreate::CreateAlways), -1);
  EXPECT_EQ(TakeCode(), 5u);
  EXPECT_EQ(ReadWholeFile(path), "keep");
  int fd = OpenFile(path, FileAccess::Read);
  EXPECT_GE(fd, 0) << "reading stays allowed";
  CloseFile(fd);
  ASSERT_TRUE(SetReadOnly(path, false));
  EXPECT_FALSE(IsReadOnly(path));
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Only the owner's write bit comes back, so a round trip turns 0664 into 0644 and group write is
  // lost.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_TRUE(IsReadOnly(dir / "absent")) << "a missing file counts as read-only";
}

TEST_F(FileTest, RenameReplacesOrRefusesAnExistingTarget) {
  std::string a = dir / "a", b = dir / "b";
  WriteWholeFile(a, "first");
  WriteWholeFile(b, "second");
  // The third argument says whether an existing target may be replaced. False has to leave both
  // files alone; left out, as in the next rename, the target is replaced.
  EXPECT_FALSE(RenameFile(a, b, false));
  EXPECT_EQ(TakeCode(), 183u);
  EXPECT_EQ(ReadWholeFile(b), "second");
  ASSERT_TRUE(RenameFile(a, b));
  EXPECT_EQ(ReadWholeFile(b), "first");
  EXPECT_EQ(dir.Listing(), "b");
  EXPECT_FALSE(RenameFile(a, dir / "c"));
  EXPECT_EQ(TakeCode(), 2u) << "missing source";
  // rename(2) reports ENOENT for a missing target folder just as it does for a missing source, so
  // telling 3 from 2 takes more than the errno.
  EXPECT_FALSE(RenameFile(b, dir / "none/c"));
  EXPECT_EQ(TakeCode(), 3u) << "missing target folder";
}

// Where the file system refuses RENAME_NOREPLACE (EINVAL), nothing is replaced either.
TEST_F(FileTest, RenameWithoutReplacingWorksWhereTheFileSystemCannotAskForIt) {
  WriteWholeFile(dir / "a", "first");
  WriteWholeFile(dir / "b", "second");
  ASSERT_EQ(mkdir((dir / "f").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir / "g").c_str(), 0700), 0);
  struct Case { std::string from, to; bool renamed; };
  // The cases run in order on one folder, so a later one sees what earlier ones moved: "a" stays
  // until it becomes "c", and "f" until it becomes "h", which leaves b, c, g and h. The pair "f"
  // to "g" matters because a plain rename(2) would replace an empty folder without complaint.
  const Case cases[] = {
      {"a", "b", false}, {"a", "g", false}, {"f", "g", false}, {"f", "a", false},
      {"a", "c", true},  {"f", "h", true},  {"none", "d", false},
  };
  for (const Case& c : cases) {
    // Armed again for each case, so that no rename depends on a fault set for an earlier one.
    platform::InjectRenameFailure(EINVAL);
    EXPECT_EQ(RenameFile(dir / c.from, dir / c.to, false), c.renamed) << c.from << " to " << c.to;
    // "none" fails because its source is missing, not because the target exists, so it is not held
    // to 183.
    if (!c.renamed && c.from != "none") {
      EXPECT_EQ(TakeCode(), 183u) << c.from << " to " << c.to;
    }
  }
  platform::ClearInjectedFaults();
  EXPECT_EQ(dir.Listing(), "b c g h");
  EXPECT_EQ(ReadWholeFile(dir / "b"), "second");
  EXPECT_EQ(ReadWholeFile(dir / "c"), "first");
}

TEST_F(FileTest, DeleteAndExists) {
  std::string path = dir / "gone";
  WriteWholeFile(path, "x");
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(DeleteFile(path));
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(DeleteFile(path));
  EXPECT_EQ(TakeCode(), 2u);
}

TEST_F(FileTest, TimesAreSecondsSince1970) {
  std::string path = dir / "timed";
  WriteWholeFile(path, "x");
  struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}};  // accessed, modified
  // This sets the access and modification times, while the change time moves to now. That gap of
  // years is what lets the check on created tell it from the two set times.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  FileInfo info;
  ASSERT_TRUE(GetFileInfo(path, info));
  EXPECT_EQ(info.accessed, 1000000000);
  EXPECT_EQ(info.modified, 1200000000);
  // time() reads a coarse clock that may trail the file system's stamp a little.
  const int64_t now = time(nullptr);
  EXPECT_LE(info.created, now + 2);
  EXPECT_GT(info.created, now - 3600) << "created is the birth or change time, not the set times";
  EXPECT_FALSE(GetFileInfo(dir / "absent", info));
}

TEST_F(FileTest, TemporaryFileCarriesThePrefixInTheGivenFolder) {
  std::string first, second;
  // Both calls use the same prefix and folder, so the names have to differ in what follows the
  // prefix.
  int a = CreateTempFile(dir.Path(), "SDX", first);
  int b = CreateTempFile(dir.Path(), "SDX", second);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(ParentFolder(first), dir.Path());
  // The + 1 steps over the slash between folder and name.
  EXPECT_EQ(first.substr(dir.Path().size() + 1, 3), "SDX");
  EXPECT_EQ(WriteFile(a, "abc", 3), 3);
  CloseFile(a);
  CloseFile(b);
  EXPECT_EQ(ReadWholeFile(first), "abc");
  EXPECT_EQ(CreateTempFile(dir / "missing", "SDX", first), -1);
  EXPECT_EQ(TakeCode(), 3u);
}

TEST_F(FileTest, InjectedFullDiskFailsWritesSyncsAndReservations) {
  int fd = OpenFile(dir / "full", FileAccess::Write, FileCreate::CreateAlways);
  ASSERT_GE(fd, 0);
  // Leaves room for 10 bytes. Reserving 11 fails but uses none of it up, as the sync after it
  // still succeeds. The 13-byte write then fails as a whole instead of returning a short count of
  // 10, and from there the sync fails too, until the faults are cleared.
  InjectDiskFull(10);
  EXPECT_FALSE(ReserveFile(fd, 0, 11));
  EXPECT_EQ(TakeCode(), 112u);
  EXPECT_TRUE(SyncFile(fd)) << "room left";
  EXPECT_EQ(WriteFile(fd, "0123456789abc", 13), -1);
  EXPECT_EQ(TakeCode(), 112u);
  EXPECT_FALSE(SyncFile(fd));
  EXPECT_EQ(TakeCode(), 112u);
  ClearInjectedFaults();
  EXPECT_EQ(WriteFile(fd, "abc", 3), 3);
  EXPECT_TRUE(SyncFile(fd));
  CloseFile(fd);
}

TEST_F(FileTest, FreeDiskSpaceOfAFolder) {
  uint64_t bytes = 0;
  EXPECT_TRUE(FreeDiskSpace(dir.Path(), bytes));
  EXPECT_GT(bytes, 0u);
  EXPECT_FALSE(FreeDiskSpace(dir / "missing/folder", bytes));
  EXPECT_EQ(TakeCode(), 3u);
}

TEST(ParentFolder, Cases) {
  struct Case { const char* path; const char* folder; };
  // The result can be used as a folder in each case: a file in the root gives "/" and not an empty
  // string, and a bare name gives ".", the current folder.
  const Case cases[] = {
      {"/a/b/c.jpg", "/a/b"}, {"/c.jpg", "/"}, {"c.jpg", "."}, {"a/c.jpg", "a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParentFolder(c.path), c.folder) << c.path;
}

}  // namespace
