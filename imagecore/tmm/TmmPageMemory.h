#pragma once
// The memory of Tmm's resident pages, cut from blocks of 2 MB that the
// platform lays on huge pages where the system gives them: the first touch
// of a picture's tiles then takes one fault a block instead of one every
// 4 KB. Blocks that no page uses are freed, but for one while others are in
// use, so that a page taken and given back at a block's edge does not make
// and free a block each time.

#include <cstdint>
#include <vector>

#include "platform/GlobalMemory.h"

namespace tmm {

class PageMemory {
 public:
  PageMemory() = default;
  PageMemory(const PageMemory&) = delete;
  PageMemory& operator=(const PageMemory&) = delete;
  // Frees every block.
  ~PageMemory();

  // The memory of one page (kPageBytes); null when no block can be had.
  uint8_t* Take();
  // Gives back a page that Take handed out; null is let be.
  void Give(uint8_t* page);
  // Blocks held, an empty one kept included.
  size_t Blocks() const { return blocks_.size(); }

 private:
  struct Block {
    platform::GlobalHandle handle;
    uint8_t* base;
    uint64_t free;  // a bit a page, set while the page is free
  };
  // The first block above the address.
  std::vector<Block>::iterator BlockAfter(const uint8_t* page);
  // Takes a new block in its place by address; false when memory is short.
  bool AddBlock();
  static void FreeBlock(const Block& block);

  std::vector<Block> blocks_;  // by address
  size_t hint_ = 0;            // every block before it is full
};

}  // namespace tmm
