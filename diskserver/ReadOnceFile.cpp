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
    return static_cast<int64_t>(held_->bytes.size());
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
  try {
    held_->bytes.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
  } catch (const std::bad_alloc&) {
    DiskFile::Close(false);
    SetError(platform::kErrorNotEnoughMemory);
    return false;
  }
  size_t done = 0;
  for (int32_t got = 1; done < held_->bytes.size() && got > 0; done += static_cast<size_t>(got))
    got = DiskFile::Read(held_->bytes.data() + done, static_cast<int32_t>(held_->bytes.size() - done));
  held_->bytes.resize(done);  // a file cut meanwhile keeps what was there
  const bool failed = GetError() != 0;
  DiskFile::Close(false);
  if (failed) {
    held_->bytes.clear();
    return false;
  }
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
  const int64_t size = static_cast<int64_t>(held_ ? held_->bytes.size() : 0);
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
  if (!open_ || bytes <= 0)
    return 0;
  const int64_t left = static_cast<int64_t>(held_->bytes.size()) - position_;
  const int32_t count = static_cast<int32_t>(std::clamp<int64_t>(left, 0, bytes));
  if (count > 0)
    std::memcpy(buffer, held_->bytes.data() + position_, static_cast<size_t>(count));
  position_ += count;
  return count;
}

int32_t ReadOnceFile::Write(const void*, int32_t) {
  SetError(platform::kErrorAccessDenied);
  return 0;
}
