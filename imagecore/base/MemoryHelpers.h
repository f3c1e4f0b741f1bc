#pragma once
// Wrappers of movable memory blocks and byte copies. They hold no state and may
// be called from any thread.

#include <cstddef>

#include "platform/GlobalMemory.h"

// Resizes a movable global block (its bytes may move). The handle, or null when
// refused; a refused block stays valid as it was.
platform::GlobalHandle GlobalMemReAlloc(platform::GlobalHandle handle, size_t bytes);
size_t GlobalMemSize(platform::GlobalHandle handle);

// Local blocks: the same movable blocks on Linux, which has one heap.
using LocalHandle = platform::GlobalHandle;
LocalHandle LocalMemAlloc(size_t bytes);
void* LocalMemLock(LocalHandle handle);
bool LocalMemUnlock(LocalHandle handle);  // true while still locked
LocalHandle LocalMemFree(LocalHandle handle);  // always null

// Copies between ranges that must not overlap; answers the destination.
void* MemCopy(void* destination, const void* source, size_t bytes);
// Fills count bytes with the byte; answers the pointer.
void* MemFill(void* pointer, int byte, size_t count);
// Copies between ranges that may overlap; answers the destination.
void* MemMove(void* destination, const void* source, size_t bytes);
