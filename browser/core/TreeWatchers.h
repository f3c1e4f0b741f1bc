#pragma once
// The drive tree's folder watchers: one thread for each folder the tree
// shows open, asleep until a folder appears, vanishes or is renamed in it
// (or the folder itself goes). Changes to files wake nothing. Each watcher
// holds one of the user's few inotify instances, so at most kMaxWatchers
// run: the folders opened last.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace platform {
class DirectoryWatcher;
struct FolderChange;
}

namespace browser {

// True for a change the tree shows: a subfolder made, removed or renamed,
// the watched `folder` itself gone, or changes lost.
bool IsTreeChange(const platform::FolderChange& change, const std::string& folder);

class TreeWatchers {
 public:
  // Called on a watcher's thread with the folder whose subfolders changed.
  using Notice = std::function<void(const std::string& folder)>;

  static constexpr size_t kMaxWatchers = 16;

  explicit TreeWatchers(Notice notice);
  // Stops every watcher and waits for its thread.
  ~TreeWatchers();
  TreeWatchers(const TreeWatchers&) = delete;
  TreeWatchers& operator=(const TreeWatchers&) = delete;

  // Starts watching `folder`, in place of the oldest watcher when all run;
  // true when it is watched (also already before).
  bool Watch(const std::string& folder);
  // Stops watching `folder` and every folder below it.
  void ForgetFrom(const std::string& folder);
  void ForgetAll();

  bool Watches(const std::string& folder) const { return watchers_.count(folder) != 0; }
  size_t Count() const { return watchers_.size(); }

 private:
  struct Running;

  static void Run(platform::DirectoryWatcher& watcher, const std::string& folder, const Notice& notice);

  Notice notice_;
  uint64_t started_ = 0;
  std::map<std::string, std::unique_ptr<Running>> watchers_;
};

}  // namespace browser
