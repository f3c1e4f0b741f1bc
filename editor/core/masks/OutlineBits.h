#pragma once
// A selection's outline as one-bit rows over a view's client area, from the
// spans of its SpanRegion: at a zoom below 1 every table pixel of an edge is
// one bit; at larger zooms an image pixel covers a block of view pixels, of
// which the edges facing unselected neighbours are set. Blocks of 32 x 8 bits
// that hold a set bit are marked, so only those need drawing.

#include <cstdint>
#include <vector>

#include "editor/core/masks/SpanRegion.h"

class OutlineBits {
 public:
  static constexpr int32_t kBlockWidth = 32;
  static constexpr int32_t kBlockHeight = 8;

  // Rasterises the region's outline for a view `width` x `height` pixels in
  // which the image's pixel (0, 0) begins at client point (originX, originY).
  // The region must be built for the zoom. False when memory is short.
  bool Render(const SpanRegion& region, const ZoomRatio& zoom, int32_t originX, int32_t originY, int32_t width,
              int32_t height);

  int32_t BytesPerRow() const { return bytesPerRow_; }
  int32_t BlocksAcross() const { return blocksAcross_; }
  int32_t BlockRows() const { return blockRows_; }
  bool IsMarked(int32_t blockX, int32_t blockY) const {
    return marks_[static_cast<size_t>(blockY) * blocksAcross_ + blockX] != 0;
  }
  // The first byte of a block's rows.
  const uint8_t* BlockBits(int32_t blockX, int32_t blockY) const {
    return bits_.data() + static_cast<size_t>(blockY) * kBlockHeight * bytesPerRow_ + blockX * 4;
  }
  bool IsSet(int32_t x, int32_t y) const;

 private:
  void SetRun(int32_t y, int32_t x0, int32_t x1);

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bytesPerRow_ = 0;
  int32_t blocksAcross_ = 0;
  int32_t blockRows_ = 0;
  std::vector<uint8_t> bits_;
  std::vector<uint8_t> marks_;
};
