#include "platform/GlobalMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "platform/BlockCache.h"
#include "platform/FaultInjection.h"

namespace platform {

struct GlobalBlockRecord {
  void* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;  // bytes the data really holds
  int locks = 0;
};

namespace {

// Large new blocks (pictures) lie on huge pages where the system gives them:
// the first touch of a picture's memory then takes one fault every 2 MB
// instead of every 4 KB. Resized blocks (growing files) are left as the C
// heap moves them.
constexpr size_t kHugePage = size_t{2} << 20;

// Memory made short by a test.
bool Refused(size_t bytes) { return fault::Armed() && fault::BlockRefused(bytes); }

// A fresh block and the bytes it really holds.
void* Allocate(size_t bytes, bool zero, size_t& capacity) {
  capacity = bytes;
  if (zero || bytes < kHugePage)
    return zero ? std::calloc(bytes, 1) : std::malloc(bytes);
  // Whole huge pages, aligned to them; free and realloc take the block as usual.
  if (bytes > SIZE_MAX - kHugePage)
    return nullptr;
  capacity = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void* data = std::aligned_alloc(kHugePage, capacity);
  if (data)
    madvise(data, capacity, MADV_HUGEPAGE);
  return data;
}

// A kept block when `reuse` allows one (zeroed when asked), else a fresh one.
// When memory is short the kept blocks are given back and the allocation is
// tried again.
void* AllocateBlock(size_t bytes, bool zero, bool reuse, size_t& capacity) {
  if (Refused(bytes))
    return nullptr;
  if (reuse || zero) {
    if (void* kept = FreedBlocks().Take(bytes, capacity))
      return zero ? std::memset(kept, 0, bytes) : kept;
  }
  void* data = Allocate(bytes, zero, capacity);
  if (!data && FreedBlocks().Trim() > 0)
    data = Allocate(bytes, zero, capacity);
  return data;
}

GlobalHandle NewBlock(size_t bytes, bool zero, bool reuse) {
  auto* record = new (std::nothrow) GlobalBlockRecord;
  if (!record)
    return nullptr;
  if (bytes) {
    record->data = AllocateBlock(bytes, zero, reuse, record->capacity);
    if (!record->data) {
      delete record;
      return nullptr;
    }
  }
  record->size = bytes;
  return record;
}

// Gives a block's data back: to the cache of freed blocks, else to the heap.
void Release(GlobalBlockRecord& record) {
  if (!FreedBlocks().Keep(record.data, record.capacity))
    std::free(record.data);
  record.data = nullptr;
  record.size = record.capacity = 0;
}

}  // namespace

GlobalHandle GlobalAlloc(size_t bytes, bool zero) { return NewBlock(bytes, zero, false); }

GlobalHandle GlobalAllocReused(size_t bytes) { return NewBlock(bytes, false, true); }

GlobalHandle GlobalReAlloc(GlobalHandle handle, size_t bytes) {
  if (!handle || handle->locks > 0)
    return nullptr;
  if (bytes == 0) {
    Release(*handle);
    return handle;
  }
  if (Refused(bytes))
    return nullptr;
  void* data = std::realloc(handle->data, bytes);
  if (!data && FreedBlocks().Trim() > 0)
    data = std::realloc(handle->data, bytes);
  if (!data)
    return nullptr;
  handle->data = data;
  handle->size = handle->capacity = bytes;
  return handle;
}

size_t GlobalSize(GlobalHandle handle) { return handle ? handle->size : 0; }

void* GlobalLock(GlobalHandle handle) {
  if (!handle || !handle->data)
    return nullptr;
  ++handle->locks;
  return handle->data;
}

bool GlobalUnlock(GlobalHandle handle) {
  if (!handle || handle->locks == 0)
    return false;
  return --handle->locks > 0;
}

int GlobalLockCount(GlobalHandle handle) { return handle ? handle->locks : 0; }

GlobalHandle GlobalFree(GlobalHandle handle) {
  if (handle) {
    Release(*handle);
    delete handle;
  }
  return nullptr;
}

}  // namespace platform
