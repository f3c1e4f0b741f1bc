#pragma once
// The abstract byte stream through which the image-file classes read and
// write: a file on disk (DiskFile) or a block of memory (MemoryFile). Streams
// never throw; a failing operation keeps the error code (platform/FileError.h)
// for the caller to test.
//
// Positions and sizes are 64-bit, so a file past 2 GB is neither cut nor
// wrapped; one Read or Write moves at most 2 GB - 1 bytes and answers the
// count it moved.
//
// The order of the virtual operations is fixed: stream objects cross module
// boundaries inside image-file objects.

#include <cstddef>
#include <cstdint>

class PathName;
class TextString;

// Open modes: the low two bits choose the access; kOpenCreate creates the file
// or empties an existing one. On disk kOpenCreate, and kOpenSafeSave on an
// existing file, write a temporary file that takes the name when closed.
enum FileOpenMode : uint32_t {
  kOpenRead = 0,
  kOpenWrite = 1,
  kOpenReadWrite = 2,
  kOpenAccessMask = 3,
  kOpenSafeSave = 0x0100,
  kOpenCreate = 0x1000,
};

// Seek origins.
enum FileSeekOrigin : int { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// Buffer size for GetExtension: a dot, three characters and the terminator.
inline constexpr size_t kExtensionBufferSize = 5;

class FileStream {
 public:
  FileStream() = default;
  // The copy starts without an error.
  FileStream(const FileStream&) {}
  FileStream& operator=(const FileStream&) = delete;

  // A new stream of the same kind (see the kind for what it copies); the
  // caller deletes it. Null when memory is short.
  virtual FileStream* Clone() const = 0;
  virtual ~FileStream();
  // The file's path; null for a stream without one.
  virtual const PathName* GetPath() const;
  // The extension as a terminated text, cut to `size` bytes.
  virtual void GetExtension(char* buffer, size_t size) const = 0;
  virtual int64_t GetSize() = 0;
  // Seconds since 1970; 0 when unknown.
  virtual int64_t GetModifiedTime() = 0;
  virtual int64_t GetCreatedTime() = 0;
  virtual int64_t GetAccessedTime() = 0;
  // True for a stream that holds a packed picture in memory (a bitmap read from
  // it has no file header).
  virtual bool IsInMemory() const;
  virtual bool IsReadOnly();
  virtual bool ClearReadOnly();
  virtual bool SetReadOnly();
  // Opens with a FileOpenMode; false with the error kept.
  virtual bool Open(uint32_t mode) = 0;
  // Closes; `discard` throws away what the stream wrote. 0, or the error code.
  virtual uint32_t Close(bool discard) = 0;
  // Moves the position (FileSeekOrigin); the new position, -1 on failure.
  virtual int64_t Seek(int origin, int64_t offset) = 0;
  // Byte counts moved; 0 for a request of 0 (or fewer) bytes.
  virtual int32_t Read(void* buffer, int32_t bytes) = 0;
  virtual int32_t Write(const void* buffer, int32_t bytes) = 0;
  // For a stream that holds its bytes in memory: points `bytes` at them from
  // the position on and moves past up to `most` of them, without a copy; the
  // count lent (0 at the end). The bytes stay valid while the stream lives.
  // -1 for a stream that must be read instead.
  virtual int32_t Lend(const uint8_t** bytes, int32_t most);
  // The file descriptor; -1 for a stream without one.
  virtual int GetHandle() const;
  // 0, or the error code.
  virtual uint32_t Delete();
  virtual uint32_t Rename(const PathName& newPath);
  virtual bool Exists();
  // When an error is kept: fills `text` where the kind has a text for it,
  // clears the error and answers true. False when no error is kept.
  virtual bool GetErrorText(TextString& text);

  int64_t Rewind() { return Seek(kSeekStart, 0); }
  int64_t SeekToEnd() { return Seek(kSeekEnd, 0); }
  int64_t SeekTo(int64_t position) { return Seek(kSeekStart, position); }

  // The kept error code; 0 when none.
  uint32_t GetError() const { return error_; }

 protected:
  void SetError(uint32_t error) { error_ = error; }

 private:
  uint32_t error_ = 0;
};
