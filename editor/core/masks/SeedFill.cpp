#include "editor/core/masks/SeedFill.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Row y - dy was filled between x1 and x2; row y is still to be explored.
struct Segment {
  int32_t y;
  int32_t x1;
  int32_t x2;
  int32_t dy;
};

static_assert(std::endian::native == std::endian::little, "byte n of a loaded word is bits 8n..8n+7");

constexpr uint64_t kLowBits = 0x0101010101010101;

// Row bytes eight at a time: bit 0 of each byte of the answer says whether
// that byte is fillable.
class RowBytes {
 public:
  RowBytes(uint8_t fillable, uint8_t newValue)
      : shift_(std::countr_zero(fillable)), fillable_(fillable), newValue_(newValue),
        newWord_(kLowBits * newValue) {}

  bool Fillable(uint8_t byte) const { return (byte & fillable_) != 0; }

  // Fills rightward from x while fillable and below `end`; answers the first
  // x past the run.
  int32_t FillRight(uint8_t* row, int32_t x, int32_t end) const {
    for (; end - x >= 8; x += 8) {
      const uint64_t word = Load(row + x);
      const uint64_t stop = ~(word >> shift_) & kLowBits;
      if (stop) {
        const int n = std::countr_zero(stop) >> 3;
        const uint64_t filled = (uint64_t{1} << (8 * n)) - 1;  // bytes below n
        Store(row + x, (word & ~filled) | (newWord_ & filled));
        return x + n;
      }
      Store(row + x, newWord_);
    }
    while (x < end && Fillable(row[x]))
      row[x++] = newValue_;
    return x;
  }

  // Fills leftward from x while fillable and not below `begin`; answers the
  // first x left of the run.
  int32_t FillLeft(uint8_t* row, int32_t x, int32_t begin) const {
    for (; x - begin >= 7; x -= 8) {
      const uint64_t word = Load(row + x - 7);
      const uint64_t stop = ~(word >> shift_) & kLowBits;
      if (stop) {
        const int n = 7 - ((63 - std::countl_zero(stop)) >> 3);
        const uint64_t kept = n == 0 ? ~uint64_t{0} : ~uint64_t{0} >> (8 * n);  // bytes below 8 - n
        Store(row + x - 7, (word & kept) | (newWord_ & ~kept));
        return x - n;
      }
      Store(row + x - 7, newWord_);
    }
    while (x >= begin && Fillable(row[x]))
      row[x--] = newValue_;
    return x;
  }

  // The first fillable x from x up to `last`, or last + 1.
  int32_t NextFillable(const uint8_t* row, int32_t x, int32_t last) const {
    for (; last - x >= 7; x += 8) {
      const uint64_t go = (Load(row + x) >> shift_) & kLowBits;
      if (go)
        return x + (std::countr_zero(go) >> 3);
    }
    while (x <= last && !Fillable(row[x]))
      ++x;
    return x;
  }

 private:
  static uint64_t Load(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  static void Store(uint8_t* bytes, uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

  int shift_;
  uint8_t fillable_;
  uint8_t newValue_;
  uint64_t newWord_;
};

// The pending segments. A push that finds no room doubles the stack; when
// that fails the stack is marked short of memory and the fill stops.
class SegmentStack {
 public:
  bool Empty() const { return size_ == 0; }
  bool OutOfMemory() const { return outOfMemory_; }
  Segment Pop() { return segments_[--size_]; }
  void Push(const Segment& segment) {
    if (size_ == capacity_ && !Grow())
      return;
    segments_[size_++] = segment;
  }

 private:
  static constexpr size_t kFirstCapacity = 1000;

  bool Grow() {
    const size_t capacity = capacity_ ? 2 * capacity_ : kFirstCapacity;
    std::unique_ptr<Segment[]> grown(new (std::nothrow) Segment[capacity]);
    if (!grown) {
      outOfMemory_ = true;
      return false;
    }
    if (size_)
      std::memcpy(grown.get(), segments_.get(), size_ * sizeof(Segment));
    segments_ = std::move(grown);
    capacity_ = capacity;
    return true;
  }

  std::unique_ptr<Segment[]> segments_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool outOfMemory_ = false;
};

// The fill's working state: the pending segments, the rows fetched and the
// running bounds.
class Filler {
 public:
  Filler(SeedFillRows& rows, const SeedFillArea& area)
      : rows_(rows), area_(area), bytes_(area.fillable, area.newValue) {}

  ImageStatus Run(int32_t x, int32_t y, FillBox& filled) {
    try {
      rowCache_.assign(static_cast<size_t>(area_.window.bottom - area_.window.top), nullptr);
    } catch (const std::bad_alloc&) {
      return kStatusNoMemory;
    }
    Push(y, x, x, 1);
    Push(y + 1, x, x, -1);
    while (!pending_.Empty() && !pending_.OutOfMemory()) {
      const ImageStatus status = Explore(pending_.Pop());
      if (status != kStatusOk)
        return status;
    }
    if (pending_.OutOfMemory())
      return kStatusNoMemory;
    if (left_ < right_)
      filled = {left_, top_, right_, bottom_};
    return kStatusOk;
  }

 private:
  // Queues row y + dy when it lies in the window.
  void Push(int32_t y, int32_t x1, int32_t x2, int32_t dy) {
    const int32_t next = y + dy;
    if (next >= area_.window.top && next < area_.window.bottom)
      pending_.Push({y, x1, x2, dy});
  }

  void Grow(int32_t y, int32_t left, int32_t right) {
    left_ = std::min(left_, left);
    right_ = std::max(right_, right);
    top_ = std::min(top_, y);
    bottom_ = std::max(bottom_, y + 1);
  }

  ImageStatus Explore(const Segment& segment) {
    const int32_t dy = segment.dy;
    const int32_t y = segment.y + dy;
    const int32_t x1 = segment.x1;
    const int32_t x2 = segment.x2;
    uint8_t*& row = rowCache_[static_cast<size_t>(y - area_.window.top)];
    if (!row) {
      const ImageStatus status = rows_.GetRow(y, row);
      if (status != kStatusOk)
        return status;
    }
    const int32_t windowLeft = area_.window.left;
    const int32_t windowRight = area_.window.right;

    int32_t x = bytes_.FillLeft(row, x1, windowLeft);
    int32_t left = x + 1;
    bool filling = x < x1;
    if (filling) {
      if (left < x1)
        Push(y, left, x1 - 1, -dy);  // leak on the left
      x = x1 + 1;
    }
    // Every run of row y that touches [x1, x2]: fill it, queue the row beyond
    // it and, where it reaches past x2, the row back.
    while (true) {
      if (filling) {
        x = bytes_.FillRight(row, x, windowRight);
        Grow(y, left, x);
        Push(y, left, x - 1, dy);
        if (x > x2 + 1)
          Push(y, x2 + 1, x - 1, -dy);  // leak on the right
      }
      x = bytes_.NextFillable(row, x + 1, x2);
      if (x > x2)
        break;
      left = x;
      filling = true;
    }
    return kStatusOk;
  }

  SeedFillRows& rows_;
  const SeedFillArea& area_;
  RowBytes bytes_;
  SegmentStack pending_;
  std::vector<uint8_t*> rowCache_;  // the rows fetched, by row from the window's top
  // Bounds of the filled bytes.
  int32_t left_ = INT32_MAX;
  int32_t top_ = INT32_MAX;
  int32_t right_ = INT32_MIN;
  int32_t bottom_ = INT32_MIN;
};

}  // namespace

ImageStatus SeedFill(SeedFillRows& rows, int32_t seedX, int32_t seedY, const SeedFillArea& area,
                     FillBox& filled) {
  filled = {};
  if (!std::has_single_bit(area.fillable) || (area.newValue & area.fillable))
    return kStatusBadArgument;
  if (!area.window.Contains(seedX, seedY))
    return kStatusOk;
  Filler filler(rows, area);
  return filler.Run(seedX, seedY, filled);
}
