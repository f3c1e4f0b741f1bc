#pragma once
// The byte grid a mask is rendered in before it goes into an image's mask
// channel: width x height bytes inside a frame one byte wide, so that rows
// -1 and height and columns -1 and width can be read and written too.

#include <cstdint>
#include <cstdlib>
#include <memory>

class WorkMask {
 public:
  // Bytes of 0 everywhere, the frame set to `frame`; false when memory is
  // short or a side is below 1 or above 32767.
  bool Create(int32_t width, int32_t height, uint8_t frame);
  void Release();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Row y (-1..height), indexed by column -1..width.
  uint8_t* Row(int32_t y) { return bytes_.get() + int64_t{y + 1} * stride_ + 1; }
  const uint8_t* Row(int32_t y) const { return bytes_.get() + int64_t{y + 1} * stride_ + 1; }

 private:
  struct Free {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  // Zeroed memory comes untouched from the system, so a large grid costs
  // nothing until its rows are used.
  std::unique_ptr<uint8_t[], Free> bytes_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int64_t stride_ = 0;
};
