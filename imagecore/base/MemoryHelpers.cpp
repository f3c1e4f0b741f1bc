/*
 * Forwards movable-block calls to the platform layer and byte work to the C library. Local and
 * global handles are one type from one allocator, so either family's calls accept a block made by
 * the other.
 */
#include "imagecore/base/MemoryHelpers.h"

#include <cstring>

platform::GlobalHandle GlobalMemReAlloc(platform::GlobalHandle handle, size_t bytes) {
  return platform::GlobalReAlloc(handle, bytes);
}

size_t GlobalMemSize(platform::GlobalHandle handle) { return platform::GlobalSize(handle); }

LocalHandle LocalMemAlloc(size_t bytes) { return platform::GlobalAlloc(bytes); }

void* LocalMemLock(LocalHandle handle) { return platform::GlobalLock(handle); }

bool LocalMemUnlock(LocalHandle handle) { return platform::GlobalUnlock(handle); }

LocalHandle LocalMemFree(LocalHandle handle) { return platform::GlobalFree(handle); }

// The standard routines want valid pointers even for zero bytes, which callers
// with empty buffers do not always have.
void* MemCopy(void* destination, const void* source, size_t bytes) {
  return bytes ? std::memcpy(destination, source, bytes) : destination;
}

void* MemFill(void* pointer, int byte, size_t count) {
  // With a count of 0 the pointer comes back untouched, null included. memset stores the low 8
  // bits of byte, so 0x1FF fills with 0xFF.
  return count ? std::memset(pointer, byte, count) : pointer;
}

void* MemMove(void* destination, const void* source, size_t bytes) {
  return bytes ? std::memmove(destination, source, bytes) : destination;
}
