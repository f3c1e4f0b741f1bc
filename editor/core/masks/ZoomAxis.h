#pragma once
// How table pixels cover image pixels along one axis, at a step of 256ths of
// an image pixel per table pixel: table pixel v covers [Start(v), End(v)),
// and the last whole one also the partial group after it.

#include <algorithm>
#include <cstdint>

class ZoomAxis {
 public:
  ZoomAxis(int32_t step, int32_t imageSize)
      : step_(step),
        size_(imageSize),
        count_(std::max<int32_t>(1, static_cast<int32_t>(int64_t{imageSize} * 256 / step))) {}

  // Table pixels are image pixels.
  bool IsOneToOne() const { return step_ == 256; }

  int32_t Start(int32_t v) const { return static_cast<int32_t>(int64_t{v} * step_ >> 8); }
  int32_t End(int32_t v) const { return v + 1 >= count_ ? size_ : Start(v + 1); }
  // The table pixel that covers image pixel x.
  int32_t PixelOf(int32_t x) const {
    return std::min<int32_t>(count_ - 1,
                             static_cast<int32_t>((int64_t{x + 1} * 256 - 1) / step_));
  }

 private:
  int32_t step_;
  int32_t size_;
  int32_t count_;
};
