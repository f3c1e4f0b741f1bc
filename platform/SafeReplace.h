#pragma once
// Safe replace of a file's content: the new content goes to a temporary file
// in the target's own folder, is synced, takes the old file's mode and
// replaces the old file with one rename(2); the folder is synced after. The
// old file is never removed before the new content is complete, and a failure
// leaves it as it was with no temporary file behind. A process killed in the
// middle leaves the old file intact (and its temporary file, named by the
// prefix, behind).

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace platform {

// Prefix of the temporary files of safe saves.
inline constexpr char kSafeSavePrefix[] = "SDX";

class SafeReplace {
 public:
  SafeReplace() = default;
  SafeReplace(const SafeReplace&) = delete;
  SafeReplace& operator=(const SafeReplace&) = delete;
  // Throws away an unfinished save.
  ~SafeReplace();

  // Creates "<target's folder>/<prefix>XXXXXX" for the new content. An existing
  // target must be writable (5 when it is read-only); a symbolic link is
  // followed, so the file it names is replaced and the link stays. False with
  // LastFileError on failure, nothing left behind.
  bool Begin(const std::string& target, const std::string& prefix = kSafeSavePrefix);

  // Open for reading and writing while a save is in progress; -1 otherwise.
  int Fd() const { return fd_; }
  const std::string& TempPath() const { return tempPath_; }
  const std::string& Target() const { return target_; }
  bool Active() const { return !tempPath_.empty(); }

  // Syncs the new content, gives it the old file's mode (a new file gets
  // 0666 less the umask), renames it over the target and syncs the folder.
  // On failure the target is untouched (the folder sync alone comes after the
  // rename) and the temporary file is gone; false with LastFileError.
  bool Commit();

  // Closes and removes the temporary file; the target stays as it was.
  // LastFileError is left alone.
  void Discard();

 private:
  bool Fail();

  std::string target_;
  std::string tempPath_;
  int fd_ = -1;
  mode_t mode_ = 0;
};

// Replaces (or creates) `path` with `size` bytes through a SafeReplace.
// 0, or the error code (platform/FileError.h).
int WriteFileAtomic(const std::string& path, const void* data, size_t size);

}  // namespace platform
