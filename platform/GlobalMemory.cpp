#include "platform/GlobalMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "platform/FaultInjection.h"

namespace platform {

namespace {

// Large new blocks (pictures) lie on huge pages where the system gives them:
// the first touch of a picture's memory then takes one fault every 2 MB
// instead of every 4 KB. Resized blocks (growing files) are left as the C
// heap moves them.
constexpr size_t kHugePage = size_t{2} << 20;

void* Allocate(size_t bytes, bool zero) {
  if (fault::Armed() && fault::BlockRefused(bytes))
    return nullptr;
  if (zero || bytes < kHugePage)
    return zero ? std::calloc(bytes, 1) : std::malloc(bytes);
  // Whole huge pages, aligned to them; free and realloc take the block as usual.
  if (bytes > SIZE_MAX - kHugePage)
    return nullptr;
  const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void* data = std::aligned_alloc(kHugePage, rounded);
  if (data)
    madvise(data, rounded, MADV_HUGEPAGE);
  return data;
}

}  // namespace

struct GlobalBlockRecord {
  void* data = nullptr;
  size_t size = 0;
  int locks = 0;
};

GlobalHandle GlobalAlloc(size_t bytes, bool zero) {
  auto* record = new (std::nothrow) GlobalBlockRecord;
  if (!record)
    return nullptr;
  if (bytes) {
    record->data = Allocate(bytes, zero);
    if (!record->data) {
      delete record;
      return nullptr;
    }
  }
  record->size = bytes;
  return record;
}

GlobalHandle GlobalReAlloc(GlobalHandle handle, size_t bytes) {
  if (!handle || handle->locks > 0)
    return nullptr;
  if (bytes == 0) {
    std::free(handle->data);
    handle->data = nullptr;
    handle->size = 0;
    return handle;
  }
  void* data = fault::Armed() && fault::BlockRefused(bytes) ? nullptr : std::realloc(handle->data, bytes);
  if (!data)
    return nullptr;
  handle->data = data;
  handle->size = bytes;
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
    std::free(handle->data);
    delete handle;
  }
  return nullptr;
}

}  // namespace platform
