#pragma once
// Decoding the rows of a run-length compressed 8- or 4-bit bitmap.

#include <cstdint>
#include <cstring>

#include "imagecore/base/FileStream.h"

namespace bmpfile {

// The rows of a run-length compressed 8- or 4-bit bitmap, decoded in file
// order (the bottom row first) into rows packed as uncompressed rows are.
// Pixels the data skips or never reaches are index 0; pixels past the width
// are dropped. Every step consumes data, so hostile data cannot loop.
class RunLengthRows {
 public:
  RunLengthRows(FileStream& stream, int bits, int32_t width) : stream_(stream), bits_(bits), width_(width) {}

  // Decodes the next `count` rows into `rows`, `stride` bytes apart. False
  // when the data ends before those rows are complete.
  bool Next(uint8_t* rows, int32_t stride, int32_t count) {
    std::memset(rows, 0, size_t(count) * stride);
    const int32_t first = delivered_;
    delivered_ += count;
    while (!ended_ && row_ < delivered_) {
      const int run = Byte();
      const int value = Byte();
      if (run < 0 || value < 0)
        return false;
      uint8_t* row = rows + size_t(row_ - first) * stride;
      if (run > 0) {
        // A run of `run` pixels; 4-bit runs alternate the two halves.
        for (int i = 0; i < run; ++i)
          Put(row, bits_ == 8 ? value : (i % 2 ? value & 0x0F : value >> 4));
        continue;
      }
      switch (value) {
        case 0:  // end of the row
          x_ = 0;
          ++row_;
          break;
        case 1:  // end of the picture
          ended_ = true;
          break;
        case 2: {  // move right and up
          const int dx = Byte();
          const int dy = Byte();
          if (dx < 0 || dy < 0)
            return false;
          x_ = std::min(x_ + dx, width_);
          row_ += dy;
          break;
        }
        default: {  // `value` pixels as they are, padded to a whole word
          const int bytes = bits_ == 8 ? value : (value + 1) / 2;
          for (int i = 0; i < bytes; ++i) {
            const int b = Byte();
            if (b < 0)
              return false;
            if (bits_ == 8) {
              Put(row, b);
            } else {
              Put(row, b >> 4);
              if (2 * i + 1 < value)
                Put(row, b & 0x0F);
            }
          }
          if (bytes % 2 && Byte() < 0)
            return false;
          break;
        }
      }
    }
    return true;
  }

 private:
  int Byte() {
    if (position_ == size_) {
      size_ = stream_.Read(buffer_, sizeof buffer_);
      position_ = 0;
      if (size_ <= 0)
        return -1;
    }
    return buffer_[position_++];
  }

  void Put(uint8_t* row, int value) {
    if (x_ == width_)
      return;
    if (bits_ == 8)
      row[x_] = static_cast<uint8_t>(value);
    else
      row[x_ / 2] |= static_cast<uint8_t>(x_ % 2 ? value : value << 4);
    ++x_;
  }

  FileStream& stream_;
  const int bits_;
  const int32_t width_;
  int32_t x_ = 0;
  int32_t row_ = 0;        // the row being decoded, counted in file order
  int32_t delivered_ = 0;  // rows handed out so far
  bool ended_ = false;
  uint8_t buffer_[4096];
  int32_t size_ = 0;
  int32_t position_ = 0;
};

}  // namespace bmpfile
