/*
 * Hands out page-sized pieces of large blocks and takes them back. Each block tracks its free
 * pages in a bit mask; the blocks stay sorted by address, so a returned page finds its block by
 * binary search. Take starts at hint_, which Give and AddBlock must keep at or before the first
 * block with a free page.
 */
#include "imagecore/tmm/TmmPageMemory.h"

#include <algorithm>
#include <bit>
#include <new>

#include "imagecore/tmm/TmmSpillFile.h"

namespace tmm {
namespace {

constexpr size_t kBlockBytes = size_t{2} << 20;
// With 48 KB pages a block holds 42 pages and leaves 32 KB unused; the count must fit the 64 bits
// of the free mask.
constexpr int kPagesPerBlock = static_cast<int>(kBlockBytes / kPageBytes);
static_assert(kPagesPerBlock >= 1 && kPagesPerBlock <= 64);
constexpr uint64_t kAllFree = kPagesPerBlock == 64 ? ~uint64_t{0} : (uint64_t{1} << kPagesPerBlock) - 1;

}  // namespace

std::vector<PageMemory::Block>::iterator PageMemory::BlockAfter(const uint8_t* page) {
  return std::upper_bound(blocks_.begin(), blocks_.end(), page,
                          [](const uint8_t* p, const Block& b) { return p < b.base; });
}

PageMemory::~PageMemory() {
  for (const Block& block : blocks_)
    FreeBlock(block);
}

uint8_t* PageMemory::Take() {
  while (hint_ < blocks_.size() && !blocks_[hint_].free)
    ++hint_;
  if (hint_ == blocks_.size() && !AddBlock())
    return nullptr;
  Block& block = blocks_[hint_];
  // Takes the lowest free page; clearing the lowest set bit marks it used, so mask 0b1100 hands
  // out page 2 and leaves 0b1000.
  const int index = std::countr_zero(block.free);
  block.free &= block.free - 1;
  return block.base + size_t(index) * kPageBytes;
}

void PageMemory::Give(uint8_t* page) {
  if (!page)
    return;
  // The block before the first one that starts above the page is the one holding it, also when the
  // page is the block's very first.
  const auto after = BlockAfter(page);
  if (after == blocks_.begin())
    return;
  const auto block = after - 1;
  block->free |= uint64_t{1} << ((page - block->base) / kPageBytes);
  hint_ = std::min(hint_, static_cast<size_t>(block - blocks_.begin()));
  if (block->free != kAllFree)
    return;
  const auto empty = [](const Block& b) { return b.free == kAllFree; };
  if (std::all_of(blocks_.begin(), blocks_.end(), empty)) {
    for (const Block& b : blocks_)
      FreeBlock(b);
    blocks_.clear();
  } else if (std::count_if(blocks_.begin(), blocks_.end(), empty) > 1) {
    FreeBlock(*block);
    blocks_.erase(block);
  }
  // Erasing shifts the later indexes, so the search restarts at the front.
  hint_ = 0;
}

bool PageMemory::AddBlock() {
  const platform::GlobalHandle handle = platform::GlobalAlloc(kBlockBytes);
  auto* base = static_cast<uint8_t*>(platform::GlobalLock(handle));
  if (!base) {
    platform::GlobalFree(handle);
    return false;
  }
  try {
    // Take gets here only when every block is full, so hint_ may point at the new block wherever
    // its address puts it.
    const auto added = blocks_.insert(BlockAfter(base), Block{handle, base, kAllFree});
    hint_ = static_cast<size_t>(added - blocks_.begin());
  } catch (const std::bad_alloc&) {
    platform::GlobalUnlock(handle);
    platform::GlobalFree(handle);
    return false;
  }
  return true;
}

void PageMemory::FreeBlock(const Block& block) {
  platform::GlobalUnlock(block.handle);
  platform::GlobalFree(block.handle);
}

}  // namespace tmm
