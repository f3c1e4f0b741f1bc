#include "platform/BlockCache.h"

#include <algorithm>
#include <cstdlib>

#include "platform/PhysicalMemory.h"

namespace platform {

BlockCache::BlockCache(Limits limits, PressureProbe shortOfMemory)
    : limits_(limits), shortOfMemory_(shortOfMemory) {
  // Keeping a block never allocates.
  entries_.reserve(limits_.blocks);
}

BlockCache::~BlockCache() { Trim(); }

void* BlockCache::Take(size_t bytes, size_t& capacity) {
  const std::lock_guard lock(mutex_);
  const size_t largest = bytes + bytes / 4;
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (entry->capacity < bytes || entry->capacity > largest)
      continue;
    void* data = entry->data;
    capacity = entry->capacity;
    bytes_ -= capacity;
    entries_.erase(std::next(entry).base());
    return data;
  }
  return nullptr;
}

bool BlockCache::Keep(void* data, size_t capacity) {
  if (!data || capacity < limits_.smallest || capacity > limits_.bytes || limits_.blocks == 0)
    return false;
  if (shortOfMemory_ && shortOfMemory_()) {
    Trim();
    return false;
  }
  const std::lock_guard lock(mutex_);
  MakeRoom(1, capacity);
  entries_.push_back({data, capacity});
  bytes_ += capacity;
  return true;
}

size_t BlockCache::Trim() {
  const std::lock_guard lock(mutex_);
  const size_t freed = bytes_;
  for (const Entry& entry : entries_)
    std::free(entry.data);
  entries_.clear();
  bytes_ = 0;
  return freed;
}

void BlockCache::MakeRoom(size_t count, size_t bytes) {
  size_t oldest = 0;
  while (oldest < entries_.size() &&
         (entries_.size() - oldest + count > limits_.blocks || bytes_ + bytes > limits_.bytes)) {
    std::free(entries_[oldest].data);
    bytes_ -= entries_[oldest].capacity;
    ++oldest;
  }
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(oldest));
}

size_t BlockCache::Blocks() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

size_t BlockCache::Bytes() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

BlockCache& FreedBlocks() {
  // A sixteenth of the machine's memory, at most 256 MB, in four blocks: a few
  // pictures' worth. Never destroyed, so blocks freed by static destructors
  // still find it.
  static BlockCache* cache = [] {
    const uint64_t memory = PhysicalMemoryBytes();
    const size_t bytes = static_cast<size_t>(std::min<uint64_t>(memory / 16, uint64_t{256} << 20));
    return new BlockCache({.blocks = 4, .bytes = bytes, .smallest = size_t{2} << 20},
                          &AvailableMemoryShort);
  }();
  return *cache;
}

}  // namespace platform
