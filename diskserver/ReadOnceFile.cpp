#include "diskserver/ReadOnceFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/FileError.h"

ReadOnceFile::ReadOnceFile(const PathName& path)
    : DiskFile(path), held_(std::shared_ptr<Held>(new (std::nothrow) Held)) {}

ReadOnceFile::ReadOnceFile(const ReadOnceFile& other) : DiskFile(other), held_(other.held_) {}

ReadOnceFile::~ReadOnceFile() = default;

FileStream* ReadOnceFile::Clone() const { return new (std::nothrow) ReadOnceFile(*this); }

int64_t ReadOnceFile::GetSize() {
  if (held_ && held_->state == Held::State::kInMemory)
    return static_cast<int64_t>(held_->size);
  return DiskFile::GetSize();
}

bool ReadOnceFile::ReadWhole() {
  SetError(0);
  if (!DiskFile::Open(kOpenRead))
    return false;
  const int64_t size = DiskFile::GetSize();
  if (size > kMostHeldBytes) {
    held_->state = Held::State::kOnDisk;  // left open: this open reads from disk
    return true;
  }
  const size_t wanted = static_cast<size_t>(std::max<int64_t>(size, 0));
  held_->bytes.reset(new (std::nothrow) uint8_t[std::max<size_t>(wanted, 1)]);
  if (!held_->bytes) {
    DiskFile::Close(false);
    SetError(platform::kErrorNotEnoughMemory);
    return false;
  }
  size_t done = 0;
  for (int32_t got = 1; done < wanted && got > 0; done += static_cast<size_t>(got))
    got = DiskFile::Read(held_->bytes.get() + done, static_cast<int32_t>(wanted - done));
  const bool failed = GetError() != 0;
  DiskFile::Close(false);
  if (failed) {
    held_->bytes.reset();
    return false;
  }
  held_->size = done;  // a file cut meanwhile keeps what was there
  held_->state = Held::State::kInMemory;
  return true;
}

bool ReadOnceFile::Open(uint32_t mode) {
  if (mode != kOpenRead || !held_) {
    SetError(held_ ? platform::kErrorAccessDenied : platform::kErrorNotEnoughMemory);
    return false;
  }
  if (held_->state == Held::State::kUnread)
    return open_ = ReadWhole();
  if (OnDisk())
    return DiskFile::Open(mode);
  position_ = 0;
  return open_ = true;
}

uint32_t ReadOnceFile::Close(bool discard) {
  if (held_ && OnDisk())
    return DiskFile::Close(discard);
  open_ = false;
  return 0;
}

int64_t ReadOnceFile::Seek(int origin, int64_t offset) {
  if (held_ && OnDisk())
    return DiskFile::Seek(origin, offset);
  const int64_t size = static_cast<int64_t>(held_ ? held_->size : 0);
  const int64_t base = origin == kSeekStart ? 0 : origin == kSeekCurrent ? position_ : size;
  if (!open_ || (origin != kSeekStart && origin != kSeekCurrent && origin != kSeekEnd) || base + offset < 0) {
    SetError(platform::kErrorInvalidParameter);
    return -1;
  }
  position_ = base + offset;
  return position_;
}

int32_t ReadOnceFile::Read(void* buffer, int32_t bytes) {
  if (held_ && OnDisk())
    return DiskFile::Read(buffer, bytes);
  const int64_t from = position_;
  const int32_t count = Take(bytes);
  if (count > 0)
    std::memcpy(buffer, held_->bytes.get() + from, static_cast<size_t>(count));
  return count;
}

int32_t ReadOnceFile::Lend(const uint8_t** bytes, int32_t most) {
  if (!held_ || OnDisk())
    return -1;
  *bytes = held_->bytes ? held_->bytes.get() + std::min<int64_t>(position_, static_cast<int64_t>(held_->size)) : nullptr;
  return Take(most);
}

int32_t ReadOnceFile::Take(int32_t most) {
  if (!open_ || most <= 0)
    return 0;
  const int64_t left = static_cast<int64_t>(held_->size) - position_;
  const int32_t count = static_cast<int32_t>(std::clamp<int64_t>(left, 0, most));
  position_ += count;
  return count;
}

int32_t ReadOnceFile::Write(const void*, int32_t) {
  SetError(platform::kErrorAccessDenied);
  return 0;
}
