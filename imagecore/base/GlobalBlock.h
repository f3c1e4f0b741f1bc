#pragma once
// Holder of one movable global-memory block for the application object.

#include <cstdint>

#include "platform/GlobalMemory.h"

struct GlobalBlock {
  platform::GlobalHandle handle = nullptr;
  void* pointer = nullptr;  // the block's bytes while it is locked
  int32_t word = 4;
  int16_t values[2] = {0, 0};

  GlobalBlock() = default;
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  // Unlocks and frees the block when one is held.
  ~GlobalBlock();
};
