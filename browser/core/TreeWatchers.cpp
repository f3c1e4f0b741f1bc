#include "browser/core/TreeWatchers.h"

#include <algorithm>
#include <vector>

#include "browser/core/TreeFolders.h"
#include "platform/DirectoryWatcher.h"

namespace browser {

bool IsTreeChange(const platform::FolderChange& change, const std::string& folder) {
  return change.isFolder || change.kind == platform::ChangeKind::Rescan || change.path == folder;
}

struct TreeWatchers::Running {
  platform::DirectoryWatcher watcher;
  std::thread thread;
  uint64_t order = 0;  // when it started, among the set's watchers

  ~Running() {
    watcher.Stop();
    if (thread.joinable())
      thread.join();
  }
};

TreeWatchers::TreeWatchers(Notice notice) : notice_(std::move(notice)) {}

TreeWatchers::~TreeWatchers() { ForgetAll(); }

bool TreeWatchers::Watch(const std::string& folder) {
  if (Watches(folder))
    return true;
  if (watchers_.size() >= kMaxWatchers) {
    const auto oldest = std::min_element(watchers_.begin(), watchers_.end(), [](const auto& a, const auto& b) {
      return a.second->order < b.second->order;
    });
    watchers_.erase(oldest);
  }
  auto running = std::make_unique<Running>();
  if (!running->watcher.Open(folder))
    return false;
  running->order = ++started_;
  running->thread = std::thread(Run, std::ref(running->watcher), folder, std::cref(notice_));
  watchers_.emplace(folder, std::move(running));
  return true;
}

void TreeWatchers::ForgetFrom(const std::string& folder) {
  for (auto it = watchers_.begin(); it != watchers_.end();)
    it = IsAtOrBelow(it->first, folder) ? watchers_.erase(it) : std::next(it);
}

void TreeWatchers::ForgetAll() { watchers_.clear(); }

void TreeWatchers::Run(platform::DirectoryWatcher& watcher, const std::string& folder, const Notice& notice) {
  std::vector<platform::FolderChange> changes;
  while (watcher.Wait(changes)) {
    for (const platform::FolderChange& change : changes) {
      if (IsTreeChange(change, folder)) {
        notice(folder);
        break;
      }
    }
    changes.clear();
  }
}

}  // namespace browser
