#include "editor/core/masks/SpanTable.h"

#include <new>

bool SpanTable::Start(int32_t rowLength, int32_t rows) {
  Free();
  try {
    heads_.assign(static_cast<size_t>(rows), 0);
    entries_.reserve(kFirstCapacity + 1);
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  entries_.emplace_back();
  rowLength_ = rowLength;
  capacity_ = kFirstCapacity;
  return true;
}

void SpanTable::Free() {
  heads_ = {};
  entries_ = {};
  rowLength_ = 0;
  capacity_ = 0;
  lastRow_ = -1;
}

bool SpanTable::Append(int32_t row, uint8_t edges, int32_t first, int32_t end) {
  const auto index = static_cast<uint32_t>(entries_.size());
  if (index > capacity_) {
    try {
      entries_.reserve(size_t{capacity_} * 2 + 1);
    } catch (const std::bad_alloc&) {
      return false;
    }
    capacity_ *= 2;
  }
  if (row == lastRow_)
    entries_.back().next = index;
  else
    heads_[static_cast<size_t>(row)] = index;
  lastRow_ = row;
  entries_.push_back({edges, static_cast<int16_t>(first), static_cast<int16_t>(end), 0});
  return true;
}
