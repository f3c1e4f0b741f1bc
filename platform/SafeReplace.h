#pragma once
// Safe save of a file, over an existing one or under a new name: the new
// content goes to a temporary file in the target's own folder, is synced,
// takes the old file's mode and owner (where the process may set the owner)
// and replaces the old file with one rename(2); a new name is linked in the
// same way. The folder is synced after. The old file is never removed before
// the new content is complete, and a failure leaves it as it was with no
// temporary file behind.
//
// Where the file system allows it the temporary file has no name until the
// end (O_TMPFILE), so a process killed in the middle leaves nothing behind.
// Elsewhere it is named "<prefix><pid>-XXXXXX.tmp". Either file is locked
// (flock) from its creation until it holds the target name or is removed; a
// later save in that folder removes the named ones that no process locks.
//
// Only regular files are replaced: a folder, device, FIFO or socket target is
// refused at once with 5 ("Not a regular file" but for a folder), and never opened.

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace platform {

// Prefix of the temporary files of safe saves.
inline constexpr char kSafeSavePrefix[] = "SDX";

// The file a save to `path` writes: symbolic links followed, a dangling one
// too (its target is the file to make); other paths as given.
std::string SaveTarget(const std::string& path);

class SafeReplace {
 public:
  SafeReplace() = default;
  SafeReplace(const SafeReplace&) = delete;
  SafeReplace& operator=(const SafeReplace&) = delete;
  // Throws away an unfinished save.
  ~SafeReplace();

  // Opens the temporary file for the new content of SaveTarget(target). An
  // existing target must be a regular file that may be written (5 otherwise);
  // a symbolic link stays as it is. Removes the abandoned temporary files of
  // this prefix in the folder first. False with LastFileError on failure,
  // nothing left behind.
  bool Begin(const std::string& target, const std::string& prefix = kSafeSavePrefix);

  // Open for reading and writing while a save is in progress; -1 otherwise.
  int Fd() const { return fd_; }
  // The temporary file's name; empty while it has none.
  const std::string& TempPath() const { return tempPath_; }
  const std::string& Target() const { return target_; }
  bool Active() const { return fd_ >= 0; }

  // Gives the new content the old file's owner and mode (a new file gets
  // 0666 less the umask), syncs it, puts it in place under the target name
  // and syncs the folder. On failure before it is in place the target is
  // untouched and the temporary file is gone; false with LastFileError.
  bool Commit();

  // Closes and removes the temporary file; the target stays as it was.
  // LastFileError is left alone.
  void Discard();

 private:
  bool Fail();
  bool OpenNamedTemp(const std::string& folder);
  bool NameUnnamedTemp();

  std::string target_;
  std::string prefix_;
  std::string tempPath_;
  int fd_ = -1;
  bool replacing_ = false;  // the target existed at Begin
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
};

// Replaces (or creates) `path` with `size` bytes through a SafeReplace.
// 0, or the error code (platform/FileError.h).
int WriteFileAtomic(const std::string& path, const void* data, size_t size);

}  // namespace platform
