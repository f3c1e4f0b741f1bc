#include "editor/core/masks/SeedFill.h"

#include <algorithm>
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

// The fill's working state: the pending segments and the running bounds.
class Filler {
 public:
  Filler(SeedFillRows& rows, const SeedFillArea& area) : rows_(rows), area_(area) {}

  ImageStatus Run(int32_t x, int32_t y, FillBox& filled) {
    try {
      pending_.reserve(kFirstCapacity);
      Push(y, x, x, 1);
      Push(y + 1, x, x, -1);
      while (!pending_.empty()) {
        const Segment segment = pending_.back();
        pending_.pop_back();
        const ImageStatus status = Explore(segment);
        if (status != kStatusOk)
          return status;
      }
    } catch (const std::bad_alloc&) {
      return kStatusNoMemory;
    }
    filled = bounds_;
    return kStatusOk;
  }

 private:
  static constexpr size_t kFirstCapacity = 1000;

  // Queues row y + dy when it lies in the window.
  void Push(int32_t y, int32_t x1, int32_t x2, int32_t dy) {
    const int32_t next = y + dy;
    if (next >= area_.window.top && next < area_.window.bottom)
      pending_.push_back({y, x1, x2, dy});
  }

  bool Fillable(const uint8_t* row, int32_t x) const { return (row[x] & area_.fillable) != 0; }

  // Fills row y from x while fillable, rightward; answers the first x past the run.
  int32_t FillRight(uint8_t* row, int32_t x) const {
    while (x < area_.window.right && Fillable(row, x))
      row[x++] = area_.newValue;
    return x;
  }

  void Grow(int32_t y, int32_t left, int32_t right) {
    if (bounds_.IsEmpty()) {
      bounds_ = {left, y, right, y + 1};
      return;
    }
    bounds_.left = std::min(bounds_.left, left);
    bounds_.right = std::max(bounds_.right, right);
    bounds_.top = std::min(bounds_.top, y);
    bounds_.bottom = std::max(bounds_.bottom, y + 1);
  }

  ImageStatus Explore(const Segment& segment) {
    const int32_t dy = segment.dy;
    const int32_t y = segment.y + dy;
    const int32_t x1 = segment.x1;
    const int32_t x2 = segment.x2;
    uint8_t* row = nullptr;
    const ImageStatus status = rows_.GetRow(y, row);
    if (status != kStatusOk)
      return status;

    int32_t x = x1;
    while (x >= area_.window.left && Fillable(row, x))
      row[x--] = area_.newValue;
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
        x = FillRight(row, x);
        Grow(y, left, x);
        Push(y, left, x - 1, dy);
        if (x > x2 + 1)
          Push(y, x2 + 1, x - 1, -dy);  // leak on the right
      }
      for (++x; x <= x2 && !Fillable(row, x); ++x) {
      }
      if (x > x2)
        break;
      left = x;
      filling = true;
    }
    return kStatusOk;
  }

  SeedFillRows& rows_;
  const SeedFillArea& area_;
  std::vector<Segment> pending_;
  FillBox bounds_;
};

}  // namespace

ImageStatus SeedFill(SeedFillRows& rows, int32_t seedX, int32_t seedY, const SeedFillArea& area,
                     FillBox& filled) {
  filled = {};
  if (area.newValue & area.fillable)
    return kStatusBadArgument;
  if (!area.window.Contains(seedX, seedY))
    return kStatusOk;
  Filler filler(rows, area);
  return filler.Run(seedX, seedY, filled);
}
