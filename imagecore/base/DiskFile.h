#pragma once
// A named file on disk. Opened with kOpenCreate, or with kOpenSafeSave over an
// existing file, it writes a temporary file in the same folder, which takes
// the path (replacing an old file there) only when the stream is closed
// without the discard flag (platform::SafeReplace): nothing stands under the
// path before the new content is complete and synced, the new file keeps the
// old one's mode and owner, and a failed write, sync or rename leaves the old
// file as it was with no temporary file behind. Only a regular file is
// replaced: a folder, device, FIFO or socket fails the open with 5. Close
// reports a failure in its result and the kept error.
//
// Destroying an open DiskFile closes it; an unfinished safe save is thrown
// away. Delete and Rename leave an open handle alone.

#include <cstdint>

#include "imagecore/base/FileStream.h"
#include "imagecore/base/PathName.h"
#include "platform/FileError.h"
#include "platform/SafeReplace.h"

class DiskFile : public FileStream {
 public:
  explicit DiskFile(const PathName& path);
  // Copies the path; the copy starts closed.
  DiskFile(const DiskFile& other);
  ~DiskFile() override;

  FileStream* Clone() const override;
  const PathName* GetPath() const override { return &path_; }
  // The last dot of the path (after its first character) and at most three
  // characters after it; the whole path is searched, so a dot in a folder
  // name counts when the file name has none. Empty without such a dot.
  void GetExtension(char* buffer, size_t size) const override;
  // The open file's size; of a closed stream, the size of the file at the
  // path (0 when it is missing).
  int64_t GetSize() override;
  // The file's times in seconds since 1970; 0 when it is missing. Created is
  // the birth time where the file system keeps one, else the change time.
  int64_t GetModifiedTime() override;
  int64_t GetCreatedTime() override;
  int64_t GetAccessedTime() override;
  // No write bit for the owner; a missing file counts as read-only.
  bool IsReadOnly() override;
  bool ClearReadOnly() override;
  bool SetReadOnly() override;
  // Opens with a FileOpenMode; an open stream is closed first. A safe save's
  // temporary file is open for reading and writing whatever the access bits.
  // Over an existing read-only file a safe save fails with 5. A path that was
  // too long for a PathName fails with 206.
  bool Open(uint32_t mode) override;
  // Closes. A safe save is committed, or with `discard` thrown away; after a
  // failed write it is thrown away and the write's error returned. Without a
  // safe save, `discard` deletes the file and a file that was written is
  // synced first. 0, or the error code (also kept).
  uint32_t Close(bool discard) override;
  int64_t Seek(int origin, int64_t offset) override;
  // The bytes moved; 0 with the error kept on failure.
  int32_t Read(void* buffer, int32_t bytes) override;
  int32_t Write(const void* buffer, int32_t bytes) override;
  int GetHandle() const override { return handle_; }
  uint32_t Delete() override;
  // Moves the file; an existing target is replaced with one rename. On
  // success the stream's path becomes `newPath`.
  uint32_t Rename(const PathName& newPath) override;
  bool Exists() override;
  // The system's text for the kept error.
  bool GetErrorText(TextString& text) override;

  // The temporary file of the safe save in progress while it has a name;
  // empty otherwise.
  const char* GetTempPath() const { return save_.TempPath().c_str(); }
  bool IsSafeSaving() const { return save_.Active(); }
  // The opens for reading that succeeded in this module: tests count how
  // often a file is read.
  static uint64_t ReadOpenCount();

 private:
  // Keeps the calling thread's last file error; answers its code.
  uint32_t KeepLastError();
  uint32_t KeepError(platform::FileError error);
  // Closes the handle and throws an unfinished safe save away.
  void Abandon();

  PathName path_;
  platform::SafeReplace save_;
  int handle_ = -1;
  int sysErrno_ = 0;                   // errno behind the kept error, for its text
  platform::FileError writeFailure_;   // a failed write that forbids committing
  bool written_ = false;
};
