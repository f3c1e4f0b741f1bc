/*
 * Runs DirectoryWatcher on real temporary folders and checks the changes it reports, in several
 * tests once through inotify and once through forced polling. A Collector loops on Wait in a
 * thread of its own and turns each change into a short text, while the test thread changes files
 * and then looks for those texts. The order is to open the watcher, start the Collector, change
 * files, call Stop and then Join, because the thread ends only when Wait answers false. Other
 * tests call Wait directly, to look at single batches, time limits, stopping and processor use.
 */
#include "platform/DirectoryWatcher.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "TempFolder.h"

namespace {

using namespace std::chrono_literals;
using platform::ChangeKind;
using platform::DirectoryWatcher;
using platform::FolderChange;
using platform::WatchOptions;

const char* KindName(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Created: return "Created";
    case ChangeKind::Deleted: return "Deleted";
    case ChangeKind::Renamed: return "Renamed";
    case ChangeKind::Modified: return "Modified";
    case ChangeKind::Rescan: return "Rescan";
  }
  // Reached only by a value outside the enumerators above. With no default label, a compiler can
  // still warn when a new kind lacks its case.
  return "?";
}

// "Kind path" or "Renamed old -> new", paths relative to `base`.
std::string Describe(const FolderChange& change, const std::string& base) {
  // With base "/t/w", the path "/t/w" becomes ".", "/t/w/sub/x.jpg" becomes "sub/x.jpg", and
  // "/t/other" stays whole, so a path from outside the folder stands out in a failure.
  const auto relative = [&](const std::string& path) {
    if (path == base)
      return std::string(".");
    // Searching backwards from position 0 can only match at the start. The added slash keeps a
    // sibling such as "/t/w2/a" from counting as inside "/t/w".
    return path.rfind(base + "/", 0) == 0 ? path.substr(base.size() + 1) : path;
  };
  std::string text = std::string(KindName(change.kind)) + " ";
  if (change.kind == ChangeKind::Renamed)
    text += relative(change.oldPath) + " -> ";
  // The closing slash sets folders apart: a new folder gives "Created sub/", a file of that name
  // "Created sub". The watched folder itself gives "./".
  return text + relative(change.path) + (change.isFolder ? "/" : "");
}

// Runs Wait on a thread of its own and keeps what it reports.
class Collector {
 public:
  // The thread starts in the constructor's body, when every member it uses has been initialised.
  // It keeps a reference to the watcher, which therefore has to outlive it.
  Collector(DirectoryWatcher& watcher, std::string base) : base_(std::move(base)) {
    thread_ = std::thread([this, &watcher] {
      std::vector<FolderChange> batch;
      while (watcher.Wait(batch)) {
        std::lock_guard lock(mutex_);
        for (const FolderChange& change : batch)
          seen_.push_back(Describe(change, base_));
        // Emptied before the next Wait, so that a change already recorded is not described a
        // second time.
        batch.clear();
        arrived_.notify_all();
      }
      ended_ = true;
    });
  }
  // Does not stop the watcher: unless Join was called before, this blocks until Wait answers
  // false. After Join the thread is no longer joinable and nothing is left to do.
  ~Collector() {
    if (thread_.joinable())
      thread_.join();
  }

  // True once `text` was reported; gives up after ten seconds.
  bool WaitFor(const std::string& text) {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first sleep, so a text reported earlier counts too. It
    // has to match an entry in full, not in part.
    return arrived_.wait_for(lock, 10s, [&] {
      return std::find(seen_.begin(), seen_.end(), text) != seen_.end();
    });
  }

  // Hands out a copy made under the lock, so a caller can walk it while the thread still appends.
  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  // Waits for the thread; true when its Wait answered false.
  bool Join() {
    // Call it once, after Stop: a second join on the same thread would throw.
    thread_.join();
    return ended_;
  }

 private:
  // The mutex guards seen_ alone; base_ does not change once the thread runs.
  std::string base_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> seen_;
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

// The assertion returns from this helper only. The test is marked as failed, but its caller
// carries on.
void MakeFolder(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

void Rename(const std::string& from, const std::string& to) {
  ASSERT_EQ(rename(from.c_str(), to.c_str()), 0) << from;
}

// One row of the table: `before` sets the scene and may be null, `change` acts while the Collector
// is waiting. `expected` must turn up among the reports, and no text in `absent` may.
struct Case {
  const char* what;
  bool subfolders;
  std::function<void(const TempFolder&)> before;  // done before the watch starts
  std::function<void(const TempFolder&)> change;
  std::string expected;  // relative to the watched folder "w"
  std::vector<std::string> absent;
};

// Built on the first call and shared by the inotify and the poll run, so a row must keep no state
// between runs.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"a new file", false, nullptr,
       [](const TempFolder& d) { WriteWholeFile(d / "w/a.jpg", "a"); }, "Created a.jpg", {}},
      {"a rewritten file", false,
       [](const TempFolder& d) { WriteWholeFile(d / "w/a.jpg", "a"); },
       [](const TempFolder& d) { WriteWholeFile(d / "w/a.jpg", "longer"); }, "Modified a.jpg", {}},
      {"a file given another time", false,
       [](const TempFolder& d) { WriteWholeFile(d / "w/a.jpg", "a"); },
       [](const TempFolder& d) {
         // Sets access and modification time and leaves the contents alone, so the report has to
         // come from the file's attributes.
         const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, (d / "w/a.jpg").c_str(), times, 0), 0);
       },
       "Modified a.jpg", {}},
      {"a deleted file", false,
       [](const TempFolder& d) { WriteWholeFile(d / "w/a.jpg", "a"); },
       [](const TempFolder& d) { unlink((d / "w/a.jpg").c_str()); }, "Deleted a.jpg", {}},
      {"a renamed file", false,
       [](const TempFolder& d) { WriteWholeFile(d / "w/a.jpg", "a"); },
       [](const TempFolder& d) { Rename(d / "w/a.jpg", d / "w/b.jpg"); }, "Renamed a.jpg -> b.jpg",
       {"Deleted a.jpg", "Created b.jpg"}},
      {"a file moved out", false,
       [](const TempFolder& d) { WriteWholeFile(d / "w/a.jpg", "a"); },
       [](const TempFolder& d) { Rename(d / "w/a.jpg", d / "a.jpg"); }, "Deleted a.jpg", {}},
      {"a file moved in", false,
       [](const TempFolder& d) { WriteWholeFile(d / "a.jpg", "a"); },
       [](const TempFolder& d) { Rename(d / "a.jpg", d / "w/a.jpg"); }, "Created a.jpg", {}},
      {"a new folder", false, nullptr,
       [](const TempFolder& d) { MakeFolder(d / "w/sub"); }, "Created sub/", {}},
      {"a file in a subfolder", true,
       [](const TempFolder& d) { MakeFolder(d / "w/sub"); },
       [](const TempFolder& d) { WriteWholeFile(d / "w/sub/x.jpg", "x"); }, "Created sub/x.jpg", {}},
      {"a file in a new subfolder", true, nullptr,
       [](const TempFolder& d) {
         // The file follows its folder at once, perhaps before the watcher has begun to look
         // inside "new". It must be reported all the same.
         MakeFolder(d / "w/new");
         WriteWholeFile(d / "w/new/y.jpg", "y");
       },
       "Created new/y.jpg", {}},
      {"a file in a renamed subfolder", true,
       [](const TempFolder& d) { MakeFolder(d / "w/sub"); },
       [](const TempFolder& d) {
         // A watcher that kept the folder's old path would report "Created sub/z.jpg", which is
         // why that text is listed as absent.
         Rename(d / "w/sub", d / "w/moved");
         WriteWholeFile(d / "w/moved/z.jpg", "z");
       },
       "Created moved/z.jpg", {"Created sub/z.jpg"}},
      {"a subfolder moved out is no longer watched", true,
       [](const TempFolder& d) { MakeFolder(d / "w/sub"); },
       [](const TempFolder& d) {
         // The folder leaves "w" before x.jpg is made in it. A watch that travelled along under
         // its old name would report "Created sub/x.jpg".
         Rename(d / "w/sub", d / "out");
         WriteWholeFile(d / "out/x.jpg", "x");
         WriteWholeFile(d / "w/marker.jpg", "m");  // reported after anything done before it
       },
       "Created marker.jpg", {"Created sub/x.jpg"}},
      {"the watched folder itself deleted", false,
       [](const TempFolder& d) { unlink((d / "w/keep.jpg").c_str()); },
       [](const TempFolder& d) { ASSERT_EQ(rmdir((d / "w").c_str()), 0); }, "Deleted ./", {}},
  };
  return cases;
}

// Both ways of watching must report the same: inotify and the poll fallback.
class DirectoryWatcherCases : public ::testing::TestWithParam<bool> {};

TEST_P(DirectoryWatcherCases, ReportsWhatChangedAndNothingElse) {
  const bool poll = GetParam();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    MakeFolder(dir / "w");
    // Present before the watch and never altered, so any report of it is wrong. The row that
    // deletes "w" removes it first, since rmdir needs an empty folder.
    WriteWholeFile(dir / "w/keep.jpg", "untouched");
    // Runs before Open, so what it makes belongs to the starting state and is not itself a change
    // to report.
    if (c.before)
      c.before(dir);
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.Open(dir / "w", {.subfolders = c.subfolders, .pollInterval = 20ms, .forcePoll = poll}));
    EXPECT_EQ(watcher.Polling(), poll);
    Collector collector(watcher, dir / "w");
    c.change(dir);
    EXPECT_TRUE(collector.WaitFor(c.expected)) << ::testing::PrintToString(collector.Seen());
    // Stop and Join come before the checks for unwanted texts: once the thread has ended, no late
    // report can slip past them.
    watcher.Stop();
    EXPECT_TRUE(collector.Join());
    for (const std::string& text : collector.Seen()) {
      // Looks for the name anywhere in the text, so a creation, change, deletion or rename of
      // keep.jpg is caught alike.
      EXPECT_EQ(text.find("keep.jpg"), std::string::npos) << text;
      for (const std::string& absent : c.absent)
        EXPECT_NE(text, absent);
    }
  }
}

// The parameter goes into forcePoll: false runs the whole table through inotify, true through
// polling.
INSTANTIATE_TEST_SUITE_P(Inotify, DirectoryWatcherCases, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Poll, DirectoryWatcherCases, ::testing::Values(true));

TEST(DirectoryWatcher, LeavesSubfoldersAloneUnlessAskedFor) {
  for (const bool poll : {false, true}) {
    TempFolder dir;
    MakeFolder(dir / "w");
    MakeFolder(dir / "w/sub");
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.Open(dir / "w", {.subfolders = false, .pollInterval = 20ms, .forcePoll = poll}));
    Collector collector(watcher, dir / "w");
    // Written before the marker, so by the time the marker is reported a wrong report of inner.jpg
    // would have been collected too.
    WriteWholeFile(dir / "w/sub/inner.jpg", "x");
    WriteWholeFile(dir / "w/marker.jpg", "x");  // reported after anything done before it
    EXPECT_TRUE(collector.WaitFor("Created marker.jpg"));
    watcher.Stop();
    collector.Join();
    for (const std::string& text : collector.Seen())
      EXPECT_EQ(text.find("inner.jpg"), std::string::npos) << text << (poll ? " (poll)" : "");
  }
}

// With inotify a change tells whether its file is whole: closed after
// writing, or moved in. Each step's events are queued before Wait reads them.
TEST(DirectoryWatcher, TellsAFileWholeOnceClosedAfterWritingOrMovedIn) {
  TempFolder dir;
  MakeFolder(dir / "w");
  WriteWholeFile(dir / "outside.jpg", "o");
  DirectoryWatcher watcher;
  ASSERT_TRUE(watcher.Open(dir / "w"));
  // Makes one Wait call and returns its whole batch, so an extra or a split report fails the
  // comparison. If the five seconds run out, the list is empty and fails as well.
  const auto next = [&] {
    std::vector<FolderChange> changes;
    EXPECT_TRUE(watcher.Wait(changes, 5s));
    std::vector<std::string> seen;
    for (const FolderChange& change : changes)
      seen.push_back(Describe(change, dir / "w") + (change.complete ? " whole" : ""));
    return seen;
  };
  using Seen = std::vector<std::string>;
  // The descriptor stays open across the first check, so creation and write are queued without a
  // close. They must come as one "Created", not yet whole.
  const int fd = open((dir / "w/a.jpg").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(4, write(fd, "half", 4));
  EXPECT_EQ(Seen{"Created a.jpg"}, next());
  ASSERT_EQ(0, close(fd));
  // The close alone is a change of its own, and it is what marks the file whole.
  EXPECT_EQ(Seen{"Modified a.jpg whole"}, next());
  WriteWholeFile(dir / "w/b.jpg", "b");  // made, written and closed before the watcher reads
  EXPECT_EQ(Seen{"Created b.jpg whole"}, next());
  Rename(dir / "outside.jpg", dir / "w/c.jpg");
  EXPECT_EQ(Seen{"Created c.jpg whole"}, next());
  Rename(dir / "w/c.jpg", dir / "w/d.jpg");
  EXPECT_EQ(Seen{"Renamed c.jpg -> d.jpg whole"}, next());
  // New times involve no close after writing, so this report must lack the "whole" mark.
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, (dir / "w/d.jpg").c_str(), times, 0));
  EXPECT_EQ(Seen{"Modified d.jpg"}, next());
}

TEST(DirectoryWatcher, AWaitWithALimitEndsEmptyWhenNothingChanged) {
  for (const bool poll : {false, true}) {
    TempFolder dir;
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.Open(dir.Path(), {.pollInterval = 10ms, .forcePoll = poll}));
    std::vector<FolderChange> changes;
    // The limit spans about three poll intervals of 10 ms. True with an empty batch means that
    // time ran out; false is the answer to Stop.
    EXPECT_TRUE(watcher.Wait(changes, 30ms));
    EXPECT_TRUE(changes.empty()) << (poll ? "poll" : "inotify");
  }
}

TEST(DirectoryWatcher, RefusesWhatIsNotAFolder) {
  TempFolder dir;
  WriteWholeFile(dir / "file", "x");
  for (const std::string& path : {dir / "missing", dir / "file"}) {
    DirectoryWatcher watcher;
    EXPECT_FALSE(watcher.Open(path)) << path;
  }
}

// Stop must end a Wait whatever the watcher is doing at that moment.
TEST(DirectoryWatcher, StopsFromAnotherThreadAtAnyMoment) {
  enum class Moment { BeforeOpen, BeforeWait, WhileAsleep, WhileFilesChange };
  for (const bool poll : {false, true}) {
    for (const Moment moment : {Moment::BeforeOpen, Moment::BeforeWait, Moment::WhileAsleep,
                                Moment::WhileFilesChange}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(moment)) + (poll ? " poll" : " inotify"));
      TempFolder dir;
      DirectoryWatcher watcher;
      // A Stop given this early must be remembered: Open still succeeds, and the Wait that follows
      // answers false at once.
      if (moment == Moment::BeforeOpen)
        watcher.Stop();
      ASSERT_TRUE(watcher.Open(dir.Path(), {.subfolders = true, .pollInterval = 10ms, .forcePoll = poll}));
      if (moment == Moment::BeforeWait)
        watcher.Stop();
      // Starts out true for WhileFilesChange only. For the other moments the writer's loop ends
      // before its first file.
      std::atomic<bool> writing{moment == Moment::WhileFilesChange};
      std::thread writer([&] {
        for (int i = 0; writing; ++i) {
          // Eight names are used in turn, so i = 9 writes "f1" again and the folder stays small
          // however long the loop runs.
          const std::string path = dir / ("f" + std::to_string(i % 8));
          WriteWholeFile(path, "x");
          unlink(path.c_str());
        }
      });
      Collector collector(watcher, dir.Path());
      // Gives the Collector's thread time to get into Wait, five poll intervals long when polling.
      if (moment == Moment::WhileAsleep || moment == Moment::WhileFilesChange)
        std::this_thread::sleep_for(50ms);
      watcher.Stop();
      EXPECT_TRUE(collector.Join());
      // Cleared only after Join, so Wait has to end while files are still coming and going.
      writing = false;
      writer.join();
    }
  }
}

// A waiting thread sleeps: over a quiet spell it uses next to no processor time.
TEST(DirectoryWatcher, SleepsWhileNothingChanges) {
  for (const bool poll : {false, true}) {
    TempFolder dir;
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.Open(dir.Path(), {.pollInterval = 50ms, .forcePoll = poll}));
    double cpuSeconds = -1;
    std::thread waiter([&] {
      std::vector<FolderChange> changes;
      EXPECT_FALSE(watcher.Wait(changes));
      // This clock counts the calling thread alone, so it has to be read here and not in the test
      // thread.
      timespec used;
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
      cpuSeconds = static_cast<double>(used.tv_sec) + used.tv_nsec / 1e9;
    });
    // A thread that spun through these 300 ms would use up to 0.3 s of processor time, well over
    // the 0.1 s allowed, while polling every 50 ms needs only about six looks.
    std::this_thread::sleep_for(300ms);
    watcher.Stop();
    waiter.join();
    EXPECT_LT(cpuSeconds, 0.1) << (poll ? "poll" : "inotify") << ": the waiting thread spun";
  }
}

}  // namespace
