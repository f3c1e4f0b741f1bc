/*
 * Checks how folders are listed, how file times are read, how a process's private temporary folder
 * comes and goes, and how a tree is removed. The tests build real files, links and pipes in
 * temporary folders and compare the results with fixed tables. Listings are sorted by name first,
 * so a table has to be in that same order to be matched by index. Failures are read from the last
 * file error, as with the other file functions.
 */
#include "platform/FileError.h"
#include "platform/FileTimes.h"
#include "platform/FolderListing.h"
#include "platform/ProcessTempFolder.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformTesting.h"
#include "TempFolder.h"

namespace {

using platform::EntryKind;
using platform::FileTime;
using platform::FolderEntry;

// Stamps the access time as well as the modification time, and a link itself rather than its
// target. A failed ASSERT here leaves only this helper; the calling test is marked as failed but
// goes on.
void SetModified(const std::string& path, FileTime time) {
  const timespec times[2] = {{time.seconds, static_cast<long>(time.nanoseconds)},
                             {time.seconds, static_cast<long>(time.nanoseconds)}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::vector<FolderEntry> Listed(const std::string& folder) {
  std::vector<FolderEntry> entries;
  // EXPECT and not ASSERT, because ASSERT returns without a value and so fits only void functions.
  EXPECT_TRUE(platform::ListFolder(folder, entries)) << folder;
  // The system gives folder entries in no fixed order.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

TEST(ListFolder, TellsEveryKindOfEntryAndFollowsLinksWithoutHidingThem) {
  TempFolder dir;
  WriteWholeFile(dir / "a.jpg", "12345");
  WriteWholeFile(dir / ".hidden", "");
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  // Link targets are relative and resolve from the link's own folder, not from the current one.
  ASSERT_EQ(symlink("a.jpg", (dir / "link-file").c_str()), 0);
  ASSERT_EQ(symlink("sub", (dir / "link-folder").c_str()), 0);
  ASSERT_EQ(symlink("missing", (dir / "link-dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);

  struct Case { const char* name; EntryKind kind; bool isLink; };
  // Kept in byte order of the names to match the sorted listing, with '.' ahead of the letters;
  // the checks by index below rely on "a.jpg" being 1 and "link-file" being 3. A dangling link is
  // still listed, as Other.
  const Case cases[] = {
      {".hidden", EntryKind::File, false},
      {"a.jpg", EntryKind::File, false},
      {"link-dangling", EntryKind::Other, true},
      {"link-file", EntryKind::File, true},
      {"link-folder", EntryKind::Folder, true},
      {"pipe", EntryKind::Other, false},
      {"sub", EntryKind::Folder, false},
  };
  const std::vector<FolderEntry> entries = Listed(dir.Path());
  ASSERT_EQ(entries.size(), std::size(cases));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, cases[i].name);
    EXPECT_EQ(entries[i].kind, cases[i].kind) << cases[i].name;
    EXPECT_EQ(entries[i].isLink, cases[i].isLink) << cases[i].name;
  }
  // A link reports its target: same size and the same file.
  EXPECT_EQ(entries[1].size, 5u);
  EXPECT_EQ(entries[3].size, 5u);
  // Device and inode together identify a file, and a link's own inode would differ from its
  // target's.
  EXPECT_EQ(entries[3].inode, entries[1].inode);
  EXPECT_EQ(entries[3].device, entries[1].device);
}

TEST(ListFolder, GivesModificationTimesToTheNanosecond) {
  const FileTime times[] = {
      {1700000000, 123456789},
      {1700000000, 123456790},  // one nanosecond later must still tell apart
      {1700000000, 0},
      {1700000000, 999999999},
      {946684800, 1},
  };
  TempFolder dir;
  for (size_t i = 0; i < std::size(times); ++i) {
    // The names f0 to f4 sort in the order of the table, so entries[i] belongs to times[i]. Beyond
    // ten files this would break, as "f10" sorts before "f2".
    const std::string name = "f" + std::to_string(i);
    WriteWholeFile(dir / name, "x");
    // Has to follow the write, which sets the modification time to now.
    SetModified(dir / name, times[i]);
  }
  const std::vector<FolderEntry> entries = Listed(dir.Path());
  ASSERT_EQ(entries.size(), std::size(times));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].modified, times[i]) << entries[i].name;
    platform::FileTimes fileTimes;
    ASSERT_TRUE(platform::GetFileTimes(dir / entries[i].name, fileTimes));
    EXPECT_EQ(fileTimes.modified, times[i]) << entries[i].name;
    EXPECT_EQ(fileTimes.accessed, times[i]) << entries[i].name;
  }
  // Seconds are compared before nanoseconds: times[4] is earlier than times[2] although its
  // nanoseconds, 1 against 0, are larger.
  EXPECT_LT(times[0], times[1]);
  EXPECT_LT(times[2], times[0]);
  EXPECT_LT(times[4], times[2]);
}

TEST(ListFolder, RefusesWhatIsNotAReadableFolder) {
  TempFolder dir;
  WriteWholeFile(dir / "file", "x");
  struct Case { std::string path; uint32_t code; };
  // A path that names a file gives path not found. A missing parent gives file not found here,
  // whereas opening a file below one gives path not found.
  const Case cases[] = {
      {dir / "missing", platform::kErrorFileNotFound},
      {dir / "file", platform::kErrorPathNotFound},
      {dir / "missing/deeper", platform::kErrorFileNotFound},
  };
  for (const Case& c : cases) {
    // Starts with one entry to show that a failed listing empties the vector instead of leaving
    // old content.
    std::vector<FolderEntry> entries(1);
    EXPECT_FALSE(platform::ListFolder(c.path, entries)) << c.path;
    EXPECT_TRUE(entries.empty()) << c.path;
    EXPECT_EQ(platform::LastFileError().code, c.code) << c.path;
    platform::FileTimes times;
    // Times can be read for a plain file too, so of the three paths only "file" is expected to
    // succeed.
    EXPECT_EQ(platform::GetFileTimes(c.path, times), c.path == dir / "file") << c.path;
  }
}

TEST(ProcessTempFolder, IsPrivateAndGoesWhenItsProcessExits) {
  TempFolder base;
  // The folder is made in a child process because its removal can only be seen from outside, after
  // that process has ended. TMPDIR is set before the first call so that the folder lands in base.
  ChildProcess owner([&](ChildProcess& parent) {
    const ScopedEnv tmp("TMPDIR", base.Path());
    const std::string& folder = platform::ProcessTempFolder();
    struct stat st;
    // The same address from a second call shows that the process keeps one folder and does not
    // make another.
    if (folder.empty() || &folder != &platform::ProcessTempFolder() || stat(folder.c_str(), &st) != 0)
      return 1;
    WriteWholeFile(folder + "/download.part", "x");
    // The forked child inherits the parent's exit handlers and runs them through std::exit, yet
    // the folder belongs to the parent and has to survive.
    ChildProcess forked([](ChildProcess&) -> int { std::exit(0); });
    forked.Wait();
    parent.Send(folder);
    parent.Send(std::to_string(st.st_mode & 0777));
    parent.Send(access((folder + "/download.part").c_str(), F_OK) == 0 ? "kept" : "lost");
    std::exit(0);
  });
  const std::string folder = owner.Receive();
  // rfind with position 0 tries only the start of the text, so this is a prefix check.
  EXPECT_EQ(folder.rfind(base.Path() + "/snapdeck-", 0), 0u) << folder;
  // Both sides print the mode in decimal: 0700 is "448". The values arrive in the order they were
  // sent.
  EXPECT_EQ(owner.Receive(), std::to_string(0700));
  EXPECT_EQ(owner.Receive(), "kept") << "a forked child's exit removed its parent's folder";
  // Waiting comes before the listing, since the folder may still exist until the process has
  // ended.
  EXPECT_EQ(owner.Wait(), 0);
  EXPECT_EQ(base.Listing(), "") << "the folder outlived its process";
}

TEST(RemoveTree, RemovesEverythingBelowButNothingALinkPointsTo) {
  TempFolder dir;
  TempFolder outside;
  WriteWholeFile(outside / "precious", "keep");
  const std::string tree = dir / "tree";
  ASSERT_EQ(mkdir(tree.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((tree + "/a").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((tree + "/a/b").c_str(), 0700), 0);
  WriteWholeFile(tree + "/a/file", "x");
  // The removal has to delete this link itself; following it would delete "precious" in the other
  // folder.
  ASSERT_EQ(symlink(outside.Path().c_str(), (tree + "/a/to-outside").c_str()), 0);
  EXPECT_TRUE(platform::RemoveTree(tree));
  EXPECT_EQ(dir.Listing(), "");
  EXPECT_EQ(ReadWholeFile(outside / "precious"), "keep");
  EXPECT_FALSE(platform::RemoveTree(dir / "missing"));
  EXPECT_EQ(platform::LastFileError().code, platform::kErrorFileNotFound);
}

}  // namespace
