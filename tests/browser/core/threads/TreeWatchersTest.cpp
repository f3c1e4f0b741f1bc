// The drive tree's watchers: a folder made in a watched folder wakes its
// watcher, files do not, and forgetting a branch stops its threads.

#include "browser/core/TreeWatchers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "TempFolder.h"
#include "platform/DirectoryWatcher.h"

namespace {

// The notices received, for the test thread to wait on.
class Notices {
 public:
  void Add(const std::string& folder) {
    std::lock_guard lock(mutex_);
    folders_.push_back(folder);
    arrived_.notify_all();
  }
  // Waits until `count` notices have come; false after a long time.
  bool WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return folders_.size() >= count; });
  }
  std::vector<std::string> Folders() {
    std::lock_guard lock(mutex_);
    return folders_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> folders_;
};

TEST(TreeWatchers, AFolderMadeInAWatchedFolderWakesOnlyItsWatcher) {
  TempFolder root;
  ASSERT_EQ(mkdir((root / "other").c_str(), 0755), 0);
  Notices notices;
  browser::TreeWatchers watchers([&](const std::string& folder) { notices.Add(folder); });
  ASSERT_TRUE(watchers.Watch(root.Path()));
  ASSERT_TRUE(watchers.Watch(root / "other"));
  EXPECT_EQ(watchers.Count(), 2u);

  WriteWholeFile(root / "other/photo.jpg", "x");
  ASSERT_EQ(mkdir((root / "made").c_str(), 0755), 0);
  ASSERT_TRUE(notices.WaitFor(1));
  // The file's events came first on the other folder's thread: once that
  // thread has ended, any notice of it has arrived.
  watchers.ForgetFrom(root / "other");
  EXPECT_EQ(watchers.Count(), 1u);
  EXPECT_EQ(notices.Folders(), std::vector<std::string>{root.Path()});
}

TEST(TreeWatchers, OnlyFolderChangesConcernTheTree) {
  using platform::ChangeKind;
  const struct {
    ChangeKind kind;
    std::string path;
    bool isFolder;
    bool concerns;
  } cases[] = {
      {ChangeKind::Created, "/w/new", true, true},    {ChangeKind::Deleted, "/w/old", true, true},
      {ChangeKind::Renamed, "/w/b", true, true},      {ChangeKind::Rescan, "/w", false, true},
      {ChangeKind::Deleted, "/w", false, true},       {ChangeKind::Created, "/w/a.jpg", false, false},
      {ChangeKind::Modified, "/w/a.jpg", false, false}, {ChangeKind::Deleted, "/w/a.jpg", false, false},
      {ChangeKind::Renamed, "/w/b.jpg", false, false},
  };
  for (const auto& c : cases) {
    const platform::FolderChange change{.kind = c.kind, .path = c.path, .oldPath = {}, .isFolder = c.isFolder};
    EXPECT_EQ(browser::IsTreeChange(change, "/w"), c.concerns) << c.path << " " << static_cast<int>(c.kind);
  }
}

TEST(TreeWatchers, RenamingOrRemovingASubfolderIsANotice) {
  TempFolder root;
  ASSERT_EQ(mkdir((root / "a").c_str(), 0755), 0);
  Notices notices;
  browser::TreeWatchers watchers([&](const std::string& folder) { notices.Add(folder); });
  ASSERT_TRUE(watchers.Watch(root.Path()));
  ASSERT_EQ(rename((root / "a").c_str(), (root / "b").c_str()), 0);
  ASSERT_TRUE(notices.WaitFor(1));
  const size_t before = notices.Folders().size();
  ASSERT_EQ(rmdir((root / "b").c_str()), 0);
  ASSERT_TRUE(notices.WaitFor(before + 1));
}

TEST(TreeWatchers, ForgettingABranchStopsEveryWatcherBelowIt) {
  TempFolder root;
  for (const char* folder : {"a", "a/b", "a/b/c", "ab"})
    ASSERT_EQ(mkdir((root / folder).c_str(), 0755), 0);
  browser::TreeWatchers watchers([](const std::string&) {});
  for (const char* folder : {"", "a", "a/b", "a/b/c", "ab"})
    ASSERT_TRUE(watchers.Watch(*folder ? root / folder : root.Path())) << folder;
  EXPECT_TRUE(watchers.Watch(root / "a"));  // already watched
  EXPECT_EQ(watchers.Count(), 5u);
  watchers.ForgetFrom(root / "a");
  EXPECT_EQ(watchers.Count(), 2u);
  EXPECT_TRUE(watchers.Watches(root / "ab"));
  EXPECT_FALSE(watchers.Watch(root / "missing"));
}

TEST(TreeWatchers, BeyondTheLimitTheOldestWatcherMakesRoom) {
  TempFolder root;
  browser::TreeWatchers watchers([](const std::string&) {});
  const size_t folders = browser::TreeWatchers::kMaxWatchers + 2;
  for (size_t i = 0; i < folders; ++i) {
    const std::string folder = root / std::to_string(i);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(watchers.Watch(folder));
  }
  EXPECT_EQ(watchers.Count(), browser::TreeWatchers::kMaxWatchers);
  EXPECT_FALSE(watchers.Watches(root / "0"));
  EXPECT_FALSE(watchers.Watches(root / "1"));
  EXPECT_TRUE(watchers.Watches(root / "2"));
  EXPECT_TRUE(watchers.Watches(root / std::to_string(folders - 1)));
}

}  // namespace
