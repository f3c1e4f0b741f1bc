/*
 * Keeps pointers in one contiguous block that grows by a fixed step. Append fills the block and
 * calls Grow when it is full or absent; Remove closes the gap, so order is kept. A single cursor,
 * moved by Next and reset by Rewind, serves one walk at a time and is not adjusted by removals.
 */
#include "imagecore/base/PtrArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int16_t kDefaultStep = 10;

PtrArray::BlockAllocator blockAllocator = nullptr;

void** AllocateItems(int count) {
  const size_t bytes = static_cast<size_t>(count) * sizeof(void*);
  return static_cast<void**>(blockAllocator ? blockAllocator(bytes) : std::malloc(bytes));
}

}  // namespace

void PtrArray::SetBlockAllocator(BlockAllocator allocator) { blockAllocator = allocator; }

PtrArray::PtrArray() : PtrArray(kDefaultStep, kDefaultStep) {}

PtrArray::PtrArray(int16_t capacity, int16_t step) : step_(step < 1 ? kDefaultStep : step) {
  if (capacity > 0) {
    // A refused first block leaves capacity_ at 0, and the next Append tries again through Grow.
    items_ = AllocateItems(capacity);
    if (items_)
      capacity_ = capacity;
  }
}

PtrArray::~PtrArray() { std::free(items_); }

void* PtrArray::Add(void* item) { return Append(item); }

bool PtrArray::Grow() {
  // Growth is capped at kMaxCount: from 32760 with step 10 it reaches 32767, and once that is full
  // wanted equals count_ and growth is refused.
  const int wanted = std::min<int>(items_ ? capacity_ + step_ : step_, kMaxCount);
  if (wanted <= count_)
    return false;
  void** items = AllocateItems(wanted);
  if (!items)
    return false;
  if (count_ > 0)
    std::memcpy(items, items_, static_cast<size_t>(count_) * sizeof(void*));
  // The old block goes only after the new one is filled, so a failed allocation loses nothing.
  std::free(items_);
  items_ = items;
  capacity_ = static_cast<int16_t>(wanted);
  return true;
}

void* PtrArray::Append(void* item) {
  if ((!items_ || count_ >= capacity_) && !Grow())
    return nullptr;
  items_[count_++] = item;
  return item;
}

void* PtrArray::Next() {
  if (cursor_ < 0 || cursor_ >= count_)
    return nullptr;
  return items_[cursor_++];
}

void* PtrArray::GetAt(int16_t index) const {
  if (index < 0 || index >= GetCount())
    return nullptr;
  return items_[index];
}

// The block, its capacity and the cursor stay as they are for reuse.
void PtrArray::RemoveAll() { count_ = 0; }

void PtrArray::Remove(void* item) {
  // Only the first match is removed; duplicates further on remain.
  const int16_t index = IndexOf(item);
  if (index < 0)
    return;
  std::memmove(items_ + index, items_ + index + 1,
               static_cast<size_t>(count_ - index - 1) * sizeof(void*));
  --count_;
}

void PtrArray::Rewind() { cursor_ = 0; }

void PtrArray::Reserved() {}

int16_t PtrArray::GetCount() const { return count_; }

int16_t PtrArray::IndexOf(void* item) const {
  for (int16_t i = 0; i < count_; ++i)
    if (items_[i] == item)
      return i;
  return -1;
}
