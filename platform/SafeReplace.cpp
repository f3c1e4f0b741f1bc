#include "platform/SafeReplace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

#include "platform/File.h"
#include "platform/FileError.h"

namespace platform {
namespace {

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

// The file a symbolic link names; other paths as given.
std::string ResolveLink(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
    return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

SafeReplace::~SafeReplace() { Discard(); }

bool SafeReplace::Begin(const std::string& target, const std::string& prefix) {
  Discard();
  std::string resolved = ResolveLink(target);
  if (FileExists(resolved)) {
    // Test that the old file may be written, as writing it in place would.
    FileInfo info;
    if (!GetFileInfo(resolved, info))
      return false;
    int fd = OpenFile(resolved, FileAccess::Write);
    if (fd < 0)
      return false;
    CloseFile(fd);
    mode_ = info.mode;
  } else {
    mode_ = 0666 & ~CurrentUmask();
  }
  fd_ = CreateTempFile(ParentFolder(resolved), prefix, tempPath_);
  if (fd_ < 0)
    return false;
  target_ = resolved;
  return true;
}

bool SafeReplace::Commit() {
  if (!Active()) {
    SetLastFileError({kErrorInvalidHandle, EBADF});
    return false;
  }
  if (!SyncFile(fd_) || !SetFileMode(fd_, mode_))
    return Fail();
  int fd = fd_;
  fd_ = -1;
  if (!CloseFile(fd) || !RenameFile(tempPath_, target_))
    return Fail();
  std::string folder = ParentFolder(target_);
  tempPath_.clear();
  target_.clear();
  return SyncFolder(folder);
}

void SafeReplace::Discard() {
  FileError kept = LastFileError();
  if (fd_ >= 0)
    CloseFile(fd_);
  if (Active())
    DeleteFile(tempPath_);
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
