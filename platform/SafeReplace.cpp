#include "platform/SafeReplace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FaultInjection.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/SaveTempFiles.h"

namespace platform {
namespace {

// Links followed before a chain counts as a loop, as the kernel counts.
constexpr int kMaxLinkHops = 40;
// Names tried before a named temporary file gives up.
constexpr int kNameTries = 100;

// The process's umask, read without changing it (umask(2) would, for a moment,
// for every thread).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

bool Refuse(int err, const std::string& path) {
  uint32_t code = ErrorCodeFromErrno(err);
  if (err == ENOENT && !FileExists(ParentFolder(path)))
    code = kErrorPathNotFound;
  SetLastFileError({code, err});
  return false;
}

// An unnamed file in `folder`, or -1 where the file system (or a missing
// /proc, through which it is linked in) does not allow one.
int OpenUnnamed(const std::string& folder) {
  if ((fault::Armed() && fault::UnnamedFilesRefused()) || access("/proc/self/fd", X_OK) != 0)
    return -1;
  return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// Gives an unnamed file the name `path`; false with errno set.
bool LinkUnnamed(int fd, const std::string& path) {
  if (fault::Armed()) {
    fault::Step();
    if (const int err = fault::TakeRenameFault()) {
      errno = err;
      return false;
    }
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the new file the old one's owner, or as much of it as the process
// may set; what it may not set stays the process's own.
void KeepOwner(int fd, uid_t owner, gid_t group) {
  if (fault::Armed())
    fault::Step();
  struct stat st {};
  if (fstat(fd, &st) != 0 || (st.st_uid == owner && st.st_gid == group))
    return;
  if (fchown(fd, owner, group) != 0 && st.st_gid != group)
    (void)fchown(fd, static_cast<uid_t>(-1), group);
}

}  // namespace

std::string SaveTarget(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    char link[PATH_MAX];
    const ssize_t n = readlink(current.c_str(), link, sizeof link);
    if (n < 0 || static_cast<size_t>(n) >= sizeof link)
      return current;
    const std::string next(link, static_cast<size_t>(n));
    current = next[0] == '/' ? next : ParentFolder(current) + '/' + next;
  }
  return current;  // a loop of links: the save then fails on it
}

SafeReplace::~SafeReplace() { Discard(); }

bool SafeReplace::Begin(const std::string& target, const std::string& prefix) {
  Discard();
  const std::string resolved = SaveTarget(target);
  struct stat st {};
  if (stat(resolved.c_str(), &st) == 0) {
    // Only regular files; the read-only bit holds for root too.
    if (!S_ISREG(st.st_mode))
      return Refuse(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile, resolved);
    if (!(st.st_mode & S_IWUSR) || faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0)
      return Refuse(EACCES, resolved);
    replacing_ = true;
    mode_ = st.st_mode & 07777;
    owner_ = st.st_uid;
    group_ = st.st_gid;
  } else if (errno != ENOENT) {
    return Refuse(errno, resolved);
  } else {
    replacing_ = false;
    mode_ = 0666 & ~CurrentUmask();
  }
  const std::string folder = ParentFolder(resolved);
  RemoveAbandonedSaveTemps(folder, prefix);
  prefix_ = prefix;
  // Locked from the start, so the sweep of another save never takes it once
  // it is named.
  fd_ = OpenUnnamed(folder);
  if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
    close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0 && !OpenNamedTemp(folder))
    return false;
  target_ = resolved;
  return true;
}

bool SafeReplace::OpenNamedTemp(const std::string& folder) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string path = NewSaveTempPath(folder, prefix_);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST)
        continue;
      return Refuse(errno, path);
    }
    // Another save's clean-up may take the name before the lock is held.
    struct stat opened {}, named {};
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
      fd_ = fd;
      tempPath_ = std::move(path);
      return true;
    }
    close(fd);
  }
  return Refuse(EEXIST, folder + "/");
}

bool SafeReplace::NameUnnamedTemp() {
  const std::string folder = ParentFolder(target_);
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string path = NewSaveTempPath(folder, prefix_);
    if (LinkUnnamed(fd_, path)) {
      tempPath_ = std::move(path);
      return true;
    }
    if (errno != EEXIST)
      return Refuse(errno, path);
  }
  return Refuse(EEXIST, folder + "/");
}

bool SafeReplace::Commit() {
  if (!Active()) {
    SetLastFileError({kErrorInvalidHandle, EBADF});
    return false;
  }
  if (replacing_)
    KeepOwner(fd_, owner_, group_);
  if (!SetFileMode(fd_, mode_) || !SyncFile(fd_))
    return Fail();
  // The unnamed file is named first, then renamed, a new name too: a folder
  // watcher then sees a whole file arrive (linked in under the target name,
  // it would see a file made and never closed under that name).
  if (tempPath_.empty() && !NameUnnamedTemp())
    return Fail();
  // The temporary file stays open, and so locked, until it holds the target name.
  if (!tempPath_.empty()) {
    if (!RenameFile(tempPath_, target_))
      return Fail();
    tempPath_.clear();
  }
  const int fd = fd_;
  fd_ = -1;
  const std::string folder = ParentFolder(target_);
  target_.clear();
  return CloseFile(fd) && SyncFolder(folder);
}

void SafeReplace::Discard() {
  const FileError kept = LastFileError();
  // Removed while still locked.
  if (!tempPath_.empty())
    DeleteFile(tempPath_);
  if (fd_ >= 0)
    CloseFile(fd_);
  fd_ = -1;
  tempPath_.clear();
  target_.clear();
  SetLastFileError(kept);
}

bool SafeReplace::Fail() {
  Discard();
  return false;
}

int WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  SafeReplace save;
  if (!save.Begin(path) || WriteFile(save.Fd(), data, size) < 0 || !save.Commit())
    return static_cast<int>(LastFileError().code);
  return 0;
}

}  // namespace platform
