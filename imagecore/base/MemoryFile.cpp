#include "imagecore/base/MemoryFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kGrowStep = 1024;
// The largest capacity a 32-bit count of whole steps can hold.
constexpr uint64_t kMaxCapacity = UINT32_MAX / kGrowStep * kGrowStep;

// Copies while the block is locked, and only then.
void CopyIn(platform::GlobalHandle block, uint32_t at, const void* data, size_t bytes) {
  std::memcpy(static_cast<char*>(platform::GlobalLock(block)) + at, data, bytes);
  platform::GlobalUnlock(block);
}

void CopyOut(platform::GlobalHandle block, uint32_t at, void* data, size_t bytes) {
  std::memcpy(data, static_cast<const char*>(platform::GlobalLock(block)) + at, bytes);
  platform::GlobalUnlock(block);
}

}  // namespace

MemoryFile::MemoryFile(platform::GlobalHandle block) : block_(block) {
  size_ = capacity_ = static_cast<uint32_t>(platform::GlobalSize(block));
}

MemoryFile::MemoryFile(const MemoryFile& other) : FileStream(other) { CopyFrom(other); }

MemoryFile::~MemoryFile() { platform::GlobalFree(block_); }

void MemoryFile::CopyFrom(const MemoryFile& other) {
  if (!other.block_)
    return;
  block_ = platform::GlobalAlloc(other.capacity_, true);
  if (!block_)
    return;
  capacity_ = other.capacity_;
  size_ = other.size_;
  if (size_) {
    CopyIn(block_, 0, platform::GlobalLock(other.block_), size_);
    platform::GlobalUnlock(other.block_);
  }
}

FileStream* MemoryFile::Clone() const { return new (std::nothrow) MemoryFile(*this); }

void MemoryFile::GetExtension(char* buffer, size_t size) const {
  if (!buffer || size == 0)
    return;
  const char extension[] = ".???";
  size_t bytes = std::min(size - 1, sizeof extension - 1);
  std::memcpy(buffer, extension, bytes);
  buffer[bytes] = '\0';
}

bool MemoryFile::Open(uint32_t mode) {
  if (mode & kOpenCreate) {
    platform::GlobalFree(block_);
    block_ = platform::GlobalAlloc(kGrowStep, true);
    size_ = 0;
    capacity_ = block_ ? kGrowStep : 0;
  }
  position_ = 0;
  return block_ != nullptr;
}

uint32_t MemoryFile::Close(bool) { return 0; }

int64_t MemoryFile::Seek(int origin, int64_t offset) {
  int64_t base;
  switch (origin) {
    case kSeekStart: base = 0; break;
    case kSeekCurrent: base = position_; break;
    case kSeekEnd: base = size_; break;
    default: return position_;
  }
  // Offsets far out of range saturate instead of overflowing.
  int64_t target = offset > 0 ? (offset > INT64_MAX - base ? INT64_MAX : base + offset)
                              : base + offset;
  position_ = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, size_));
  return position_;
}

int32_t MemoryFile::Read(void* buffer, int32_t bytes) {
  if (!block_)
    return -1;
  if (bytes <= 0 || position_ >= size_)
    return 0;
  uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(bytes), size_ - position_);
  CopyOut(block_, position_, buffer, count);
  position_ += count;
  return static_cast<int32_t>(count);
}

int32_t MemoryFile::Write(const void* buffer, int32_t bytes) {
  if (!block_)
    return -1;
  if (bytes <= 0)
    return 0;
  uint64_t end = uint64_t{position_} + static_cast<uint32_t>(bytes);
  if (end > size_) {
    if (!EnsureCapacity(end))
      return -1;
    size_ = static_cast<uint32_t>(end);
  }
  CopyIn(block_, position_, buffer, static_cast<size_t>(bytes));
  position_ = static_cast<uint32_t>(end);
  return bytes;
}

bool MemoryFile::EnsureCapacity(uint64_t bytes) {
  if (bytes <= capacity_)
    return block_ != nullptr;
  uint64_t grown = (bytes + kGrowStep - 1) / kGrowStep * kGrowStep;
  if (grown > kMaxCapacity || !platform::GlobalReAlloc(block_, grown))
    return false;
  void* data = platform::GlobalLock(block_);
  std::memset(static_cast<char*>(data) + capacity_, 0, grown - capacity_);
  platform::GlobalUnlock(block_);
  capacity_ = static_cast<uint32_t>(grown);
  return true;
}
