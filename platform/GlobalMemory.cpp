#include "platform/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {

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
    record->data = zero ? std::calloc(bytes, 1) : std::malloc(bytes);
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
  void* data = std::realloc(handle->data, bytes);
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
