#pragma once
// A stream held in one movable global-memory block; the camera code fills it
// with picture bytes and the file classes read it like a file. The block grows
// in steps of 1024 bytes and is locked only while bytes are copied, so it
// stays movable between calls.
//
// The position stays within 0..size: a seek past the end stops at the end, so
// a write never leaves a gap. Bytes of the block beyond the size are zero.

#include <cstdint>

#include "imagecore/base/FileStream.h"
#include "platform/GlobalMemory.h"

class MemoryFile : public FileStream {
 public:
  // Without a block: Open(kOpenCreate) before the first write.
  MemoryFile() = default;
  // Adopts `block` (size = capacity = its size) and frees it with the stream.
  explicit MemoryFile(platform::GlobalHandle block);
  // A new block of the other's capacity holding its data; position 0.
  MemoryFile(const MemoryFile& other);
  ~MemoryFile() override;

  FileStream* Clone() const override;
  // ".???"
  void GetExtension(char* buffer, size_t size) const override;
  int64_t GetSize() override { return size_; }
  int64_t GetModifiedTime() override { return 0; }
  int64_t GetCreatedTime() override { return 0; }
  int64_t GetAccessedTime() override { return 0; }
  bool IsInMemory() const override { return true; }
  // kOpenCreate replaces the block by an empty one of 1024 bytes; every mode
  // rewinds. False when the stream has no block.
  bool Open(uint32_t mode) override;
  // Does nothing.
  uint32_t Close(bool discard) override;
  // Origin 0 from the start, 1 from the position, 2 from the end of the data
  // (a negative offset goes back); other origins leave the position. The
  // result is kept within 0..size.
  int64_t Seek(int origin, int64_t offset) override;
  // Copies what lies between the position and the size, at most `bytes`.
  // -1 when there is no block.
  int32_t Read(void* buffer, int32_t bytes) override;
  // Writes at the position, growing the data as needed. `bytes`, or -1 when
  // there is no block or it cannot grow (block and data then stay as they were).
  int32_t Write(const void* buffer, int32_t bytes) override;

  // The block, still owned by the stream; null when it has none.
  platform::GlobalHandle GetBlock() const { return block_; }
  uint32_t GetCapacity() const { return capacity_; }
  uint32_t GetPosition() const { return position_; }

 private:
  // Grows the block to hold `bytes`, in whole steps of 1024, zero-filling the
  // new room. True when the block holds that many bytes afterwards.
  bool EnsureCapacity(uint64_t bytes);
  void CopyFrom(const MemoryFile& other);

  platform::GlobalHandle block_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
  uint32_t position_ = 0;
};
