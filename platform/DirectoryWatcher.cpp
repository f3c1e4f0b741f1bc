#include "platform/DirectoryWatcher.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/FileError.h"
#include "platform/FolderListing.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                             IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// File systems on which changes made elsewhere (by the server, by another
// client) never reach inotify.
bool ReportsNoChanges(const std::string& folder) {
  static constexpr uint32_t kSilent[] = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x65735546,  // FUSE
      0x01021997,  // 9P
      0x00C36400,  // Ceph
      0x5346414F,  // AFS
      0x73757245,  // Coda
      0x564C,      // NCP
      0x786F4256,  // VirtualBox shared folder
  };
  struct statfs fs;
  if (statfs(folder.c_str(), &fs) != 0)
    return false;
  const auto type = static_cast<uint32_t>(fs.f_type);
  return std::find(std::begin(kSilent), std::end(kSilent), type) != std::end(kSilent);
}

std::string Join(const std::string& relative, const std::string& name) {
  return relative.empty() ? name : relative + '/' + name;
}

bool IsAtOrUnder(const std::string& path, const std::string& folder) {
  if (folder.empty())
    return true;
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

// Drops a Modified that repeats a Created or Modified of the same path
// earlier in the batch; the earlier one takes over its completeness.
void Coalesce(std::vector<FolderChange>& changes, size_t from) {
  std::map<std::string, size_t> fresh;  // path to the index of its kept change
  size_t out = from;
  for (size_t i = from; i < changes.size(); ++i) {
    FolderChange& change = changes[i];
    switch (change.kind) {
      case ChangeKind::Modified: {
        const auto [earlier, inserted] = fresh.emplace(change.path, out);
        if (!inserted) {
          changes[earlier->second].complete = changes[earlier->second].complete || change.complete;
          continue;
        }
        break;
      }
      case ChangeKind::Created: fresh.insert_or_assign(change.path, out); break;
      case ChangeKind::Deleted: fresh.erase(change.path); break;
      case ChangeKind::Renamed:
        fresh.erase(change.path);
        fresh.erase(change.oldPath);
        break;
      case ChangeKind::Rescan: break;
    }
    if (out != i)
      changes[out] = std::move(change);
    ++out;
  }
  changes.resize(out);
}

}  // namespace

DirectoryWatcher::DirectoryWatcher() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

DirectoryWatcher::~DirectoryWatcher() {
  if (inotifyFd_ >= 0)
    close(inotifyFd_);
  if (wakeFd_ >= 0)
    close(wakeFd_);
}

bool DirectoryWatcher::Open(const std::string& folder, const WatchOptions& options) {
  if (inotifyFd_ >= 0)
    close(inotifyFd_);
  inotifyFd_ = -1;
  watches_.clear();
  snapshot_.clear();
  folder_ = folder;
  while (folder_.size() > 1 && folder_.back() == '/')
    folder_.pop_back();
  options_ = options;
  if (wakeFd_ < 0) {
    SetLastFileError({kErrorTooManyOpenFiles, EMFILE});
    return false;
  }
  std::vector<FolderEntry> entries;
  if (!ListFolder(folder_, entries))
    return false;
  rootPresent_ = true;
  if (options.forcePoll || ReportsNoChanges(folder_)) {
    StartPolling();
    return true;
  }
  polling_ = false;
  inotifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotifyFd_ < 0 || !WatchTree("", nullptr) || watches_.empty())
    StartPolling();
  return true;
}

std::string DirectoryWatcher::FullPath(const std::string& relative) const {
  if (relative.empty())
    return folder_;
  return folder_ == "/" ? folder_ + relative : folder_ + '/' + relative;
}

// Watches `relative` and, with subfolders, every folder below it; with
// `found`, the entries met are reported as created, since they may have
// appeared before their folder was watched. False when the kernel has no
// more watches to give.
bool DirectoryWatcher::WatchTree(const std::string& relative, std::vector<FolderChange>* found) {
  const int wd = inotify_add_watch(inotifyFd_, FullPath(relative).c_str(), kEvents);
  if (wd < 0)
    return errno != ENOSPC && errno != ENOMEM;  // a folder gone or closed to us stays unwatched
  if (!watches_.emplace(wd, relative).second || !options_.subfolders)
    return true;  // a folder met again (a bind mount) is not entered twice
  std::vector<FolderEntry> entries;
  if (!ListFolder(FullPath(relative), entries))
    return true;
  for (const FolderEntry& entry : entries) {
    const std::string child = Join(relative, entry.name);
    const bool isFolder = entry.kind == EntryKind::Folder && !entry.isLink;
    if (found)
      found->push_back({ChangeKind::Created, FullPath(child), {}, isFolder});
    if (isFolder && !WatchTree(child, found))
      return false;
  }
  return true;
}

void DirectoryWatcher::ForgetTree(const std::string& relative) {
  for (auto it = watches_.begin(); it != watches_.end();) {
    if (IsAtOrUnder(it->second, relative)) {
      inotify_rm_watch(inotifyFd_, it->first);
      it = watches_.erase(it);
    } else {
      ++it;
    }
  }
}

void DirectoryWatcher::MoveTree(const std::string& from, const std::string& to) {
  for (auto& [wd, relative] : watches_) {
    if (IsAtOrUnder(relative, from))
      relative = to + relative.substr(from.size());
  }
}

void DirectoryWatcher::StartPolling() {
  if (inotifyFd_ >= 0)
    close(inotifyFd_);
  inotifyFd_ = -1;
  watches_.clear();
  polling_ = true;
  snapshot_.clear();
  rootPresent_ = ReadSnapshot(snapshot_);
}

void DirectoryWatcher::ReadEvents(std::vector<FolderChange>& changes) {
  // Everything queued at once, so that the two halves of a move meet.
  std::vector<char> queued;
  alignas(inotify_event) char buffer[64 * 1024];
  ssize_t n;
  while ((n = read(inotifyFd_, buffer, sizeof buffer)) > 0)
    queued.insert(queued.end(), buffer, buffer + n);
  std::vector<const inotify_event*> events;
  std::set<uint32_t> arrivals;  // cookies of the moves' second halves
  for (size_t at = 0; at + sizeof(inotify_event) <= queued.size();) {
    const auto* event = reinterpret_cast<const inotify_event*>(queued.data() + at);
    events.push_back(event);
    if (event->mask & IN_MOVED_TO)
      arrivals.insert(event->cookie);
    at += sizeof(inotify_event) + event->len;
  }

  struct Move {
    std::string relative;
    size_t index;  // of the Deleted that becomes a Renamed when the other half comes
  };
  std::unordered_map<uint32_t, Move> moves;
  for (const inotify_event* event : events) {
    if (event->mask & IN_Q_OVERFLOW) {
      changes.push_back({ChangeKind::Rescan, folder_, {}, true});
      continue;
    }
    const auto watch = watches_.find(event->wd);
    if (watch == watches_.end())
      continue;
    if (event->mask & IN_IGNORED) {
      watches_.erase(watch);
      continue;
    }
    const std::string relative = watch->second;
    if (event->len == 0) {
      if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) && relative.empty()) {
        changes.push_back({ChangeKind::Deleted, folder_, {}, true});
        ForgetTree("");
      }
      continue;
    }
    const std::string child = Join(relative, event->name);
    const bool isFolder = event->mask & IN_ISDIR;
    const auto move = moves.find(event->cookie);
    if (event->mask & IN_MOVED_FROM) {
      if (arrivals.count(event->cookie))
        moves[event->cookie] = {child, changes.size()};
      else
        ForgetTree(child);  // moved out: its watches would go on under the old names
      changes.push_back({ChangeKind::Deleted, FullPath(child), {}, isFolder});
    } else if ((event->mask & IN_MOVED_TO) && move != moves.end()) {
      changes[move->second.index] = {ChangeKind::Renamed, FullPath(child),
                                     FullPath(move->second.relative), isFolder, true};
      MoveTree(move->second.relative, child);
      moves.erase(move);
    } else if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
      changes.push_back({ChangeKind::Created, FullPath(child), {}, isFolder, (event->mask & IN_MOVED_TO) != 0});
      if (isFolder && options_.subfolders && !WatchTree(child, &changes)) {
        StartPolling();
        return;
      }
    } else if (event->mask & IN_DELETE) {
      changes.push_back({ChangeKind::Deleted, FullPath(child), {}, isFolder});
    } else if (!isFolder && (event->mask & (IN_CLOSE_WRITE | IN_ATTRIB))) {
      changes.push_back({ChangeKind::Modified, FullPath(child), {}, false, (event->mask & IN_CLOSE_WRITE) != 0});
    }
  }
}

bool DirectoryWatcher::ReadSnapshot(Snapshot& snapshot) const {
  std::set<std::pair<uint64_t, uint64_t>> seen;
  std::vector<std::string> pending{""};
  bool rootRead = false;
  while (!pending.empty() && !stopped_.load()) {
    const std::string relative = std::move(pending.back());
    pending.pop_back();
    std::vector<FolderEntry> entries;
    if (!ListFolder(FullPath(relative), entries))
      continue;
    rootRead = rootRead || relative.empty();
    for (const FolderEntry& entry : entries) {
      const std::string child = Join(relative, entry.name);
      const bool isFolder = entry.kind == EntryKind::Folder && !entry.isLink;
      snapshot[child] = {isFolder, entry.size, entry.modified, entry.device, entry.inode};
      // A folder met again (a bind mount) is not entered twice.
      if (isFolder && options_.subfolders && seen.emplace(entry.device, entry.inode).second)
        pending.push_back(child);
    }
  }
  return rootRead;
}

void DirectoryWatcher::Compare(const Snapshot& next, std::vector<FolderChange>& changes) const {
  // A path gone and a path come that are the same file make a rename.
  std::map<std::pair<uint64_t, uint64_t>, std::string> gone;
  for (const auto& [path, before] : snapshot_) {
    if (!next.count(path))
      gone.emplace(std::make_pair(before.device, before.inode), path);
  }
  std::vector<std::pair<std::string, std::string>> movedFolders;  // old, new
  const auto insideMovedFolder = [&](const std::string& from, const std::string& to) {
    return std::any_of(movedFolders.begin(), movedFolders.end(), [&](const auto& folder) {
      return IsAtOrUnder(from, folder.first) && IsAtOrUnder(to, folder.second) &&
             from.substr(folder.first.size()) == to.substr(folder.second.size());
    });
  };
  for (const auto& [path, now] : next) {
    const auto before = snapshot_.find(path);
    if (before != snapshot_.end()) {
      const Polled& old = before->second;
      if (!now.isFolder && (now.size != old.size || now.modified != old.modified ||
                            now.inode != old.inode || now.device != old.device))
        changes.push_back({ChangeKind::Modified, FullPath(path), {}, false});
      continue;
    }
    // A file keeps its size and time when renamed; a new file on a recycled inode does not.
    auto same = gone.find({now.device, now.inode});
    if (same != gone.end() && !now.isFolder) {
      const Polled& old = snapshot_.at(same->second);
      if (old.isFolder || old.size != now.size || old.modified != now.modified)
        same = gone.end();
    }
    if (same == gone.end()) {
      changes.push_back({ChangeKind::Created, FullPath(path), {}, now.isFolder});
      continue;
    }
    if (!insideMovedFolder(same->second, path))
      changes.push_back({ChangeKind::Renamed, FullPath(path), FullPath(same->second), now.isFolder});
    if (now.isFolder)
      movedFolders.emplace_back(same->second, path);
    gone.erase(same);
  }
  for (const auto& [path, before] : snapshot_) {
    const auto left = gone.find({before.device, before.inode});
    if (left != gone.end() && left->second == path)
      changes.push_back({ChangeKind::Deleted, FullPath(path), {}, before.isFolder});
  }
}

bool DirectoryWatcher::Wait(std::vector<FolderChange>& changes, std::chrono::milliseconds limit) {
  const size_t first = changes.size();
  const Clock::time_point start = Clock::now();
  Clock::time_point due = start + options_.pollInterval;
  const bool limited = limit >= std::chrono::milliseconds::zero();
  const Clock::time_point end = start + limit;
  while (!stopped_.load()) {
    const auto until = [](Clock::time_point when) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
      return static_cast<int>(std::max<int64_t>(0, left.count()));
    };
    int timeout = -1;
    if (polling_)
      timeout = until(due);
    if (limited)
      timeout = timeout < 0 ? until(end) : std::min(timeout, until(end));
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {inotifyFd_, POLLIN, 0}};
    const int ready = poll(fds, inotifyFd_ >= 0 ? 2 : 1, timeout);
    if (stopped_.load())
      break;
    if (ready < 0 && errno != EINTR)
      return false;  // poll itself broke: report nothing rather than spin
    if (ready > 0 && inotifyFd_ >= 0 && (fds[1].revents & POLLIN))
      ReadEvents(changes);
    if (polling_ && Clock::now() >= due) {
      Snapshot next;
      const bool present = ReadSnapshot(next);
      if (stopped_.load())
        break;
      Compare(next, changes);
      if (rootPresent_ && !present)
        changes.push_back({ChangeKind::Deleted, folder_, {}, true});
      rootPresent_ = present;
      snapshot_ = std::move(next);
      due = Clock::now() + options_.pollInterval;
    }
    Coalesce(changes, first);
    if (changes.size() > first || (limited && Clock::now() >= end))
      return true;
  }
  return false;
}

void DirectoryWatcher::Stop() {
  stopped_.store(true);
  const uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
    // Only a full counter refuses, and then a wake-up is already pending.
  }
}

}  // namespace platform
