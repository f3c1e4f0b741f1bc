/*
 * Drives real saves in a temporary folder and checks that a replaced file ends up with either its
 * whole old content or its whole new content. Each test starts with a fresh folder holding
 * picture.jpg, saves through WriteFileAtomic or through Begin, WriteFile and Commit, then compares
 * content, mode or owner, and often the folder's full listing, so that a forgotten temporary file
 * shows up as an extra name. Injected faults, forked children and file locks stand in for full
 * disks, failed renames, killed processes and saves running side by side.
 */
#include "platform/SafeReplace.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "platform/FaultInjection.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/SaveTempFiles.h"

namespace {

using namespace platform;

const std::string kOld = "old content that must survive\n";
// Longer than the 4096 bytes of room that the full-disk test grants, so a save can fail partway.
// Half of it, 50000 bytes, is what the killed child writes.
const std::string kNew(100000, 'n');

class SafeReplaceTest : public ::testing::Test {
 protected:
  // The assertion is fatal: if the folder could not be made, the test body does not run and
  // nothing is written to a path outside it.
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    WriteWholeFile(target, kOld);
  }
  // Runs even when a test stops at a failed assertion, so a fault injected by one test does not
  // reach the next one in the same process.
  void TearDown() override { ClearInjectedFaults(); }

  int Save(const std::string& content) {
    return WriteFileAtomic(target, content.data(), content.size());
  }
  uint32_t ModeOf(const std::string& path) {
    // The mask keeps the permission, set-id and sticky bits and drops the file type. The failure
    // value 0xFFFF is larger than 07777, so it cannot equal a real mode.
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
  }

  // Whether the test folder's file system makes unnamed files (O_TMPFILE);
  // elsewhere every save names its temporary file.
  bool UnnamedFilesWork() const {
    // The probe opens the folder itself. The file it gets has no name, so it vanishes at close and
    // does not disturb later listings.
    const int fd = open(dir.Path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
      close(fd);
    return fd >= 0;
  }

  // Must stay declared before target: members are initialised in declaration order, and target's
  // initialiser uses dir.
  TempFolder dir;
  std::string target = dir / "picture.jpg";
};

TEST_F(SafeReplaceTest, CommitReplacesContentAndLeavesNoTemporaryFile) {
  EXPECT_EQ(Save(kNew), 0);
  EXPECT_EQ(ReadWholeFile(target), kNew);
  EXPECT_EQ(dir.Listing(), "picture.jpg");
}

TEST_F(SafeReplaceTest, SaveKeepsTheOldFilesMode) {
  // Modes such as 0600, 0755 and 0604 are not what a common umask of 022 gives a new file (0666
  // becomes 0644), so a save that ignored the old mode would be noticed.
  for (mode_t mode : {0600, 0640, 0755, 0604}) {
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    ASSERT_EQ(Save(kNew), 0);
    EXPECT_EQ(ModeOf(target), mode) << std::oct << mode;
  }
}

TEST_F(SafeReplaceTest, NewNameShowsOnlyWhenTheSaveIsComplete) {
  // The unnamed pass goes first because nothing inside the loop lifts the injected fault again;
  // TearDown does that. The other tests with this loop depend on the same order.
  for (bool named : {false, true}) {
    if (named)
      InjectNoUnnamedFiles();
    const std::string fresh = dir / (named ? "named.jpg" : "unnamed.jpg");
    SafeReplace save;
    ASSERT_TRUE(save.Begin(fresh));
    ASSERT_EQ(WriteFile(save.Fd(), kNew.data(), kNew.size()), (int64_t)kNew.size());
    EXPECT_FALSE(FileExists(fresh)) << "nothing under the new name before the commit";
    ASSERT_TRUE(save.Commit());
    EXPECT_EQ(ReadWholeFile(fresh), kNew);
  }
  EXPECT_EQ(dir.Listing(), "named.jpg picture.jpg unnamed.jpg");
}

TEST_F(SafeReplaceTest, CreatedFileGetsTheUmaskMode) {
  // With mask 027 a new file's 0666 becomes 0640. The umask belongs to the whole process, so it is
  // put back before anything is checked.
  mode_t mask = umask(027);
  std::string fresh = dir / "fresh.reg";
  int result = WriteFileAtomic(fresh, "x", 1);
  umask(mask);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ModeOf(fresh), 0640u);
  EXPECT_EQ(ReadWholeFile(fresh), "x");
}

TEST_F(SafeReplaceTest, DiscardAndDestructionLeaveTheOldFile) {
  for (bool named : {false, true}) {
    if (named)
      InjectNoUnnamedFiles();
    {
      SafeReplace save;
      ASSERT_TRUE(save.Begin(target));
      // An empty TempPath means the save uses an unnamed file. Where the file system has none,
      // even the first pass must report a name.
      EXPECT_EQ(save.TempPath().empty(), !named && UnnamedFilesWork());
      if (!save.TempPath().empty()) {
        // The substring drops the folder and its slash, since IsSaveTempName takes the bare file
        // name.
        EXPECT_TRUE(IsSaveTempName(save.TempPath().substr(dir.Path().size() + 1), "SDX")) << save.TempPath();
      }
      ASSERT_EQ(WriteFile(save.Fd(), kNew.data(), kNew.size()), (int64_t)kNew.size());
      save.Discard();
      EXPECT_FALSE(save.Active());
      EXPECT_FALSE(save.Commit()) << "nothing left to commit";
    }
    {
      // No Discard here: leaving the scope with the save still active must clean up by itself.
      SafeReplace save;
      ASSERT_TRUE(save.Begin(target));
      ASSERT_EQ(WriteFile(save.Fd(), kNew.data(), kNew.size()), (int64_t)kNew.size());
    }
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(dir.Listing(), "picture.jpg");
  }
}

TEST_F(SafeReplaceTest, ReadOnlyTargetIsRefusedWithAccessDenied) {
  ASSERT_TRUE(SetReadOnly(target, true));
  // Renaming over a file needs write permission on the folder only, so the system would allow this
  // replacement. The refusal has to come from the save's own look at the target.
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
    // Injected anew for each case because one injection is spent by one rename. The save after the
    // loop succeeds for the same reason.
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
  // A relative link text is resolved from the link's own folder, not from the working directory,
  // so this points at target.
  ASSERT_EQ(symlink("picture.jpg", link.c_str()), 0);
  ASSERT_EQ(WriteFileAtomic(link, kNew.data(), kNew.size()), 0);
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report a regular file even if the
  // link had survived.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadWholeFile(target), kNew);
}

TEST_F(SafeReplaceTest, ProcessKilledInTheMiddleOfASaveLeavesTheOldFileAndNoTemporaryFile) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
    if (named)
      InjectNoUnnamedFiles();
    else if (!UnnamedFilesWork())
      continue;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SafeReplace save;
      // The child leaves through _exit on every path, so it neither returns into the test runner
      // nor runs exit handlers or flushes output buffers copied from the parent.
      if (!save.Begin(target) || WriteFile(save.Fd(), kNew.data(), kNew.size() / 2) < 0)
        _exit(1);
      raise(SIGSTOP);  // the parent kills us here, before the commit
      save.Commit();
      _exit(0);
    }
    int status = 0;
    // WUNTRACED makes waitpid return when the child stops itself, not just when it ends. The
    // listing that follows therefore shows the folder in the middle of the save.
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    const std::string listing = dir.Listing();
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed before it stopped";
    EXPECT_EQ(ReadWholeFile(target), kOld);
    if (!named) {
      EXPECT_EQ(listing, "picture.jpg") << "an unnamed file shows nowhere";
      EXPECT_EQ(dir.Listing(), "picture.jpg");
      continue;
    }
    // The dead process's file stays until the next save in the folder.
    const std::string temp = listing.substr(0, listing.find(' '));
    // The temporary name is the first word of the listing because capital S sorts before the p of
    // picture.jpg.
    ASSERT_TRUE(IsSaveTempName(temp, "SDX")) << listing;
    // The process number sits between the three-letter prefix and the hyphen: in
    // SDX4242-a1B2c3.tmp the hyphen is at 7, so 7 - 3 = 4 characters give 4242.
    EXPECT_EQ(temp.substr(3, temp.find('-') - 3), std::to_string(child));
    EXPECT_EQ(ReadWholeFile(dir / temp).size(), kNew.size() / 2);
    // Saves a different file on purpose: the sweep covers the folder, not just leftovers of the
    // same target.
    EXPECT_EQ(WriteFileAtomic(dir / "other.reg", "x", 1), 0);
    EXPECT_EQ(dir.Listing(), "other.reg picture.jpg");
  }
}

// Each save's sweep of abandoned temporary files must never take the
// temporary file of a save running beside it.
TEST_F(SafeReplaceTest, FourProcessesSavingIntoOneFolderNeverFail) {
  constexpr int kProcesses = 4;
  constexpr int kSaves = 500;
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary files" : "unnamed temporary files");
    if (named)
      InjectNoUnnamedFiles();
    else if (!UnnamedFilesWork())
      continue;
    // The children start together: each waits until all are forked.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t children[kProcesses];
    for (int p = 0; p < kProcesses; ++p) {
      children[p] = fork();
      ASSERT_GE(children[p], 0);
      if (children[p] == 0) {
        // A read on the pipe sees end of file only when every write end is closed. A child that
        // kept its own copy would wait for itself forever.
        close(gate[1]);
        char go;
        // Zero means end of file, the start signal. Status 255 is kept for a broken gate, apart
        // from the failure counts.
        if (read(gate[0], &go, 1) != 0)
          _exit(255);
        const std::string path = dir / ("picture" + std::to_string(p) + ".jpg");
        int failures = 0;
        for (int i = 0; i < kSaves; ++i) {
          const std::string content = std::to_string(p) + ":" + std::to_string(i);
          if (WriteFileAtomic(path, content.data(), content.size()) != 0 || ReadWholeFile(path) != content)
            ++failures;
        }
        // An exit status keeps only eight bits, so 256 failures would read as 0, a success. The
        // cap at 254 also leaves 255 free.
        _exit(std::min(failures, 254));
      }
    }
    close(gate[0]);
    close(gate[1]);  // end of file: all may start
    for (int p = 0; p < kProcesses; ++p) {
      int status = 0;
      ASSERT_EQ(waitpid(children[p], &status, 0), children[p]);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "failed saves of process " << p;
    }
    EXPECT_EQ(dir.Listing(), "picture.jpg picture0.jpg picture1.jpg picture2.jpg picture3.jpg")
        << "no temporary file left";
  }
}

TEST_F(SafeReplaceTest, ALaterSaveRemovesOnlyAbandonedTemporaryFilesOfItsPrefix) {
  // A live save of another process holds its file locked.
  const std::string live = dir / "SDX77-liveAA.tmp";
  WriteWholeFile(live, "live");
  // A flock lock belongs to the open file, not to the process. The save below opens the file
  // separately, so it meets this lock as a conflict although both run in one process.
  const int liveFd = open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(liveFd, 0);
  ASSERT_EQ(flock(liveFd, LOCK_EX), 0);
  struct Case {
    std::string name;
    bool folder;
    bool removed;
  };
  // The two removed names have the prefix, digits, a hyphen, six letters or digits, and .tmp. The
  // other file names each break one part of that form; SDX4343-folder.tmp fits it and is spared
  // for being a folder.
  const Case cases[] = {
      {"SDX4242-a1B2c3.tmp", false, true},
      {"SDX1-zzzzzz.tmp", false, true},
      {"SDX-a1B2c3.tmp", false, false},    // no process number
      {"SDX4242-a1B2c.tmp", false, false},  // five letters
      {"SDX4242-a1B2c3.TMP", false, false},
      {"SDX42x2-a1B2c3.tmp", false, false},
      {"ABC4242-a1B2c3.tmp", false, false},  // another prefix
      {"SDX4242-a1B2c3.tmp.jpg", false, false},
      {"SDX4343-folder.tmp", true, false},
  };
  for (const Case& c : cases) {
    if (c.folder)
      ASSERT_EQ(mkdir((dir / c.name).c_str(), 0700), 0);
    else
      WriteWholeFile(dir / c.name, "left behind");
  }
  ASSERT_EQ(Save(kNew), 0);
  for (const Case& c : cases)
    EXPECT_EQ(FileExists(dir / c.name), !c.removed) << c.name;
  EXPECT_TRUE(FileExists(live)) << "a locked file belongs to a running save";
  // Closing drops the lock, so this has to come after the save and the check above.
  close(liveFd);
  EXPECT_EQ(ReadWholeFile(target), kNew);
}

// Every kind of target: a regular file (through links too) is replaced and
// the links stay; every other kind is refused at once, never opened.
TEST_F(SafeReplaceTest, TargetKindsAreReplacedOrRefusedAtOnce) {
  using Make = std::function<bool(const std::string& folder)>;  // makes folder/target; false: not permitted
  // The inner lambda copies the link text because it runs later, when the outer call's parameter
  // is gone.
  const auto link = [](std::string to) {
    return [to](const std::string& f) { return symlink(to.c_str(), (f + "/target").c_str()) == 0; };
  };
  // Makes the object as target, renames it, then links target to the new name. With hop and
  // other.jpg the result is target to hop to other.jpg; the relative link still works after the
  // rename because it stays in the same folder.
  const auto linkVia = [](std::string name, Make make) {
    return [name, make](const std::string& f) {
      return make(f) && rename((f + "/target").c_str(), (f + "/" + name).c_str()) == 0 &&
             symlink(name.c_str(), (f + "/target").c_str()) == 0;
    };
  };
  const Make fifo = [](const std::string& f) { return mkfifo((f + "/target").c_str(), 0600) == 0; };
  const Make device = [](const std::string& f) {  // a node as /dev/null
    // Making a character device usually needs privileges; a failure here skips the case and does
    // not fail the test.
    return mknod((f + "/target").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  };
  const Make folder = [](const std::string& f) { return mkdir((f + "/target").c_str(), 0700) == 0; };
  const Make socket = [](const std::string& f) {
    const std::string path = f + "/target";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array. Requiring the path to be strictly shorter leaves room for
    // the closing zero, which the zeroed address already holds.
    if (path.size() >= sizeof address.sun_path)
      return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The socket's name in the folder outlives the descriptor, so the target is still there for
    // the save.
    close(fd);
    return bound;
  };
  // Code 0 means the save must succeed and replaced names the file to read. An empty message
  // matches any error text, since an empty string is found at position 0.
  struct Case {
    const char* name;
    Make make;
    int code;
    const char* message;   // part of the error text
    const char* replaced;  // the file that then holds the new content
  };
  const Case cases[] = {
      {"regular file", [](const std::string& f) { WriteWholeFile(f + "/target", kOld); return true; }, 0, "", "target"},
      {"link to a regular file", link("other.jpg"), 0, "", "other.jpg"},
      {"link to a link", linkVia("hop", link("other.jpg")), 0, "", "other.jpg"},
      {"dangling link", link("made.jpg"), 0, "", "made.jpg"},
      {"dangling link into a missing folder", link("nowhere/x.jpg"), (int)kErrorPathNotFound, "", ""},
      {"link loop", link("target"), (int)kErrorCannotResolveName, "symbolic links", ""},
      {"folder", folder, (int)kErrorAccessDenied, "directory", ""},
      {"link to a folder", linkVia("sub", folder), (int)kErrorAccessDenied, "directory", ""},
      {"FIFO", fifo, (int)kErrorAccessDenied, "Not a regular file", ""},
      {"link to a FIFO", linkVia("pipe", fifo), (int)kErrorAccessDenied, "Not a regular file", ""},
      {"socket", socket, (int)kErrorAccessDenied, "Not a regular file", ""},
      {"device node", device, (int)kErrorAccessDenied, "Not a regular file", ""},
      {"link to a device node", linkVia("node", device), (int)kErrorAccessDenied, "Not a regular file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder own;
    const std::string path = own / "target";
    WriteWholeFile(own / "other.jpg", kOld);
    if (!c.make(own.Path())) {
      std::cout << "[ skipped  ] " << c.name << ": not permitted here\n";
      continue;
    }
    struct stat before {};
    // Must not follow links: stat would fail on the dangling links and on the loop.
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    const std::string listing = own.Listing();
    // Cleared first, so that an error left by an earlier case cannot supply the expected text.
    SetLastFileError({});
    EXPECT_EQ(WriteFileAtomic(path, kNew.data(), kNew.size()), c.code);
    if (c.code) {
      const std::string text = ErrorText(LastFileError().code, LastFileError().sysErrno);
      EXPECT_NE(text.find(c.message), std::string::npos) << text;
      EXPECT_EQ(own.Listing(), listing) << "nothing made, nothing removed";
    } else {
      EXPECT_EQ(ReadWholeFile(own / c.replaced), kNew);
    }
    // other.jpg exists in every case. It must change only when the target leads to it, and
    // otherwise shows that a save touched no neighbour.
    EXPECT_EQ(ReadWholeFile(own / "other.jpg"), std::string(c.replaced) == "other.jpg" ? kNew : kOld);
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "the target keeps its kind";
    EXPECT_EQ(after.st_rdev, before.st_rdev);
  }
}

TEST_F(SafeReplaceTest, SaveKeepsTheOldFilesOwnerWhereItMay) {
  // Root may give the file any owner; others only a group they belong to.
  uid_t owner = getuid();
  gid_t group = getgid();
  if (geteuid() == 0) {
    owner = 4321;
    group = 4322;
  } else {
    gid_t groups[64];
    const int count = getgroups(64, groups);
    // A failed getgroups returns -1, which max turns into an empty range, and the test is skipped.
    // The effective group is passed over because a new file commonly gets it anyway, which would
    // prove nothing.
    const auto* other = std::find_if(groups, groups + std::max(count, 0), [](gid_t g) { return g != getegid(); });
    if (other == groups + std::max(count, 0))
      GTEST_SKIP() << "the process may set no other owner";
    group = *other;
  }
  ASSERT_EQ(chown(target.c_str(), owner, group), 0);
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(Save(kNew), 0);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
