#pragma once
// Large memory blocks freed lately, kept for the next allocation of about
// their size: a picture opened after one of its size was closed then takes
// memory the process already holds instead of fresh pages, which the kernel
// zeroes on first touch. Bounded in blocks and bytes, emptied when the system
// runs short of memory. Safe to use from any thread.

#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

class BlockCache {
 public:
  struct Limits {
    size_t blocks;    // blocks kept at most
    size_t bytes;     // bytes kept at most
    size_t smallest;  // smaller blocks are not kept
  };
  // Whether the system is short of memory now.
  using PressureProbe = bool (*)();

  BlockCache(Limits limits, PressureProbe shortOfMemory);
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;
  // Frees the kept blocks.
  ~BlockCache();

  // Takes out the most recently kept block that holds `bytes` and is at most a
  // quarter larger; null when none is. `capacity` gets its size.
  void* Take(size_t bytes, size_t& capacity);
  // Keeps a block of `capacity` bytes from the C heap, freeing the oldest ones
  // past the limits. False when the block is not kept (below `smallest`, above
  // the byte limit, or memory is short, which empties the cache): the caller
  // frees it then.
  bool Keep(void* data, size_t capacity);
  // Frees every kept block; answers the bytes freed.
  size_t Trim();

  size_t Blocks() const;
  size_t Bytes() const;

 private:
  struct Entry {
    void* data;
    size_t capacity;
  };
  // Frees the oldest blocks until `count` more blocks and `bytes` more bytes fit.
  void MakeRoom(size_t count, size_t bytes);

  const Limits limits_;
  const PressureProbe shortOfMemory_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;  // oldest first
  size_t bytes_ = 0;
};

// The cache of the process's global-memory blocks (GlobalMemory.h).
BlockCache& FreedBlocks();

}  // namespace platform
