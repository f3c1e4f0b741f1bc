#pragma once
// Watches one folder, optionally with its subfolders, for files that appear,
// vanish, are renamed or are rewritten. The waiting thread sleeps on inotify;
// on file systems that report nothing (network and FUSE mounts), or when the
// kernel gives no more watches, the folder is read again every poll interval
// and compared with the last reading.

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/FileTimes.h"

namespace platform {

enum class ChangeKind {
  Created,
  Deleted,
  Renamed,
  Modified,  // written and closed, its attributes changed, or replaced by another file
  Rescan,    // changes were lost (the kernel's queue overflowed): read the folder again
};

struct FolderChange {
  ChangeKind kind = ChangeKind::Created;
  std::string path;     // full path; the new one for Renamed, the folder for Rescan
  std::string oldPath;  // Renamed only
  bool isFolder = false;
  // The file is whole: closed after writing, or moved in (inotify only; a
  // polled change never says so).
  bool complete = false;
};

struct WatchOptions {
  bool subfolders = false;
  std::chrono::milliseconds pollInterval{2000};
  bool forcePoll = false;  // poll even where the file system reports changes
};

class DirectoryWatcher {
 public:
  DirectoryWatcher();
  ~DirectoryWatcher();
  DirectoryWatcher(const DirectoryWatcher&) = delete;
  DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

  // Starts watching `folder`. False with LastFileError when it is not a
  // folder that can be read. Call before any thread waits.
  bool Open(const std::string& folder, const WatchOptions& options = {});

  // True when the folder is read every poll interval instead of reported.
  bool Polling() const { return polling_; }

  // Sleeps until something changed, then appends the changes in the order
  // they happened (by path when polled) and answers true; answers false at
  // once after Stop(). One thread waits; a change may be reported twice. The
  // watched folder's own deletion is reported as Deleted of the folder.
  // With a `limit`, answers true with nothing appended once it passed.
  bool Wait(std::vector<FolderChange>& changes, std::chrono::milliseconds limit = kForever);

  static constexpr std::chrono::milliseconds kForever{-1};

  // Ends the current and every later Wait. Any thread, any moment.
  void Stop();

 private:
  struct Polled {
    bool isFolder;
    uint64_t size;
    FileTime modified;
    uint64_t device;
    uint64_t inode;
  };
  using Snapshot = std::map<std::string, Polled>;  // by path relative to the folder

  std::string FullPath(const std::string& relative) const;
  bool WatchTree(const std::string& relative, std::vector<FolderChange>* found);
  void ForgetTree(const std::string& relative);
  void MoveTree(const std::string& from, const std::string& to);
  void ReadEvents(std::vector<FolderChange>& changes);
  bool ReadSnapshot(Snapshot& snapshot) const;
  void Compare(const Snapshot& next, std::vector<FolderChange>& changes) const;
  void StartPolling();

  std::string folder_;
  WatchOptions options_;
  bool polling_ = false;
  bool rootPresent_ = false;
  int wakeFd_ = -1;
  int inotifyFd_ = -1;
  std::atomic<bool> stopped_{false};
  std::unordered_map<int, std::string> watches_;  // watch descriptor to relative folder
  Snapshot snapshot_;
};

}  // namespace platform
