#pragma once
// Movable global-memory blocks over the C heap. A handle stays the same for the
// life of its block; the block's bytes may move while it is unlocked.

#include <cstddef>

namespace platform {

struct GlobalBlockRecord;
using GlobalHandle = GlobalBlockRecord*;

// A new block of `bytes` (zero-filled when `zero`); null when memory is short.
// Large blocks freed lately are kept a while (BlockCache.h): a zero-filled
// block may be one of them, cleared; otherwise the block is fresh memory.
GlobalHandle GlobalAlloc(size_t bytes, bool zero = false);

// A new block whose bytes may be those of a block freed lately, for a caller
// that writes every byte before it reads one (a picture about to be filled).
GlobalHandle GlobalAllocReused(size_t bytes);

// Resizes the block. Answers the handle, or null when refused (memory short, or
// the block is locked); a refused block stays as it was.
GlobalHandle GlobalReAlloc(GlobalHandle handle, size_t bytes);

// Bytes in the block; 0 for a null handle.
size_t GlobalSize(GlobalHandle handle);

// Pins the block and answers its bytes (null for a null handle or an empty block).
// Locks count; each lock wants one unlock.
void* GlobalLock(GlobalHandle handle);

// Answers true while the block is still locked after this unlock.
bool GlobalUnlock(GlobalHandle handle);

// Lock count of the block.
int GlobalLockCount(GlobalHandle handle);

// Frees the block, locked or not. Always answers null.
GlobalHandle GlobalFree(GlobalHandle handle);

}  // namespace platform
