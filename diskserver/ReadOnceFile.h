#pragma once
// A picture file read whole at its first open, for one decode that looks at
// the file several times (the format probe, the header, the embedded
// thumbnail, the pixels): every later open, and every copy made with Clone,
// reads the same bytes from memory, so the file is opened and read once and
// a file replaced meanwhile cannot mix two versions. Read only. A file larger
// than kMostHeldBytes is not held: the stream then reads it as a DiskFile.

#include <cstdint>
#include <memory>

#include "imagecore/base/DiskFile.h"

class ReadOnceFile final : public DiskFile {
 public:
  static constexpr int64_t kMostHeldBytes = int64_t{256} << 20;

  explicit ReadOnceFile(const PathName& path);
  // Shares the bytes, read or still to be read; the copy starts closed.
  ReadOnceFile(const ReadOnceFile& other);
  ~ReadOnceFile() override;

  FileStream* Clone() const override;
  // The held size once read.
  int64_t GetSize() override;
  // kOpenRead only (5 otherwise). The first open reads the file and closes it.
  bool Open(uint32_t mode) override;
  uint32_t Close(bool discard) override;
  int64_t Seek(int origin, int64_t offset) override;
  int32_t Read(void* buffer, int32_t bytes) override;
  // The held bytes, without a copy; -1 for a file read from disk.
  int32_t Lend(const uint8_t** bytes, int32_t most) override;
  // Refused with 5.
  int32_t Write(const void* buffer, int32_t bytes) override;

 private:
  struct Held {
    enum class State { kUnread, kInMemory, kOnDisk } state = State::kUnread;
    std::unique_ptr<uint8_t[]> bytes;  // left uninitialised until read
    size_t size = 0;
  };
  // Reads the file into `held_` at the first open; false when it cannot be read.
  bool ReadWhole();
  bool OnDisk() const { return held_->state == Held::State::kOnDisk; }
  // The held bytes from the position on, at most `most`; moves past them.
  int32_t Take(int32_t most);

  std::shared_ptr<Held> held_;  // null when memory was short
  int64_t position_ = 0;
  bool open_ = false;
};
