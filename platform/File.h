#pragma once
// File functions over POSIX file descriptors, with 64-bit offsets. Every
// descriptor is opened close-on-exec. A failing call answers false or -1 and
// records its error for LastFileError (platform/FileError.h); ENOENT whose
// folder is missing reads as path not found (3). Paths are passed whole to
// the system, which refuses one that is too long (206); nothing is cut.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class FileAccess { Read, Write, ReadWrite };

enum class FileCreate {
  OpenExisting,  // fails with 2 when missing
  CreateAlways,  // creates, or empties an existing file
  CreateNew,     // fails with 80 when the file exists
  OpenAlways,    // creates when missing, keeps an existing file's content
};

// Opens `path`; the descriptor, or -1. A file whose owner write bit is clear
// is read-only: opening it for writing fails with 5 even for root. Only
// regular files open: a folder, device, FIFO or socket fails at once with 5
// (kNotRegularFile for the last three), never waiting for another process.
int OpenFile(const std::string& path, FileAccess access,
             FileCreate create = FileCreate::OpenExisting);

// A read-write file in memory without a name (memfd): it takes memory only as
// it is written, and goes with its last descriptor. -1 on failure.
int OpenMemoryFile(const char* label);

// Closes the descriptor; false when the system reports a failed close (data
// that did not reach the disk).
bool CloseFile(int fd);

// Reads up to `bytes`; fewer only at the end of the file. -1 on failure.
int64_t ReadFile(int fd, void* buffer, size_t bytes);

// Writes all `bytes`; answers `bytes`, or -1 when they could not all be written.
int64_t WriteFile(int fd, const void* buffer, size_t bytes);

// Moves the file position: origin 1 from the current position, 2 from the end,
// any other value from the start. The new position, or -1.
int64_t SeekFile(int fd, int64_t offset, int origin);

// Flushes the file's data and metadata to the disk (fsync).
bool SyncFile(int fd);

// Sets the permission bits of an open file (fchmod).
bool SetFileMode(int fd, uint32_t mode);

// Allocates disk space for the bytes from `offset` to `offset + bytes`
// (posix_fallocate), so a later write there cannot find the disk full.
bool ReserveFile(int fd, int64_t offset, int64_t bytes);

struct FileInfo {
  int64_t size = 0;
  int64_t modified = 0;  // seconds since 1970
  int64_t created = 0;   // birth time when the file system keeps one, else the status-change time
  int64_t accessed = 0;
  uint32_t mode = 0;     // permission bits
  bool isFolder = false;
};

// Information on the file at `path` (symbolic links followed) or on an open
// descriptor.
bool GetFileInfo(const std::string& path, FileInfo& info);
bool GetFileInfo(int fd, FileInfo& info);

// True when `path` names an existing file or folder. Records nothing.
bool FileExists(const std::string& path);

// Removes the file (not a folder).
bool DeleteFile(const std::string& path);

// Moves `from` to `to` with one rename(2). With `replace` an existing target
// is replaced atomically; without it an existing target fails the call with 183,
// also on file systems that cannot be asked not to replace (the file is then
// linked under the new name and unlinked under the old).
bool RenameFile(const std::string& from, const std::string& to, bool replace = true);

// Read-only means the owner has no write bit. A missing file counts as read-only.
bool IsReadOnly(const std::string& path);

// Setting read-only clears every write bit; clearing it gives the owner the
// write bit back (group and others keep theirs as they are).
bool SetReadOnly(const std::string& path, bool readOnly);

// Creates an empty file "<folder>/<prefix>XXXXXX" (mode 0600) and opens it
// for reading and writing. The descriptor, or -1; `path` receives the name.
int CreateTempFile(const std::string& folder, const std::string& prefix, std::string& path);

// Bytes free for an unprivileged user on the file system holding `path`.
bool FreeDiskSpace(const std::string& path, uint64_t& bytes);

// Syncs a folder so that the names created, renamed or removed in it persist.
// File systems that cannot sync a folder count as success.
bool SyncFolder(const std::string& folder);

// The folder part of a path: up to the last '/', without it ("/" for a file
// in the root, "." for a bare name).
std::string ParentFolder(const std::string& path);

}  // namespace platform
