#include "editor/core/masks/OutlineBits.h"

#include <algorithm>
#include <new>

bool OutlineBits::Render(const SpanRegion& region, const ZoomRatio& zoom, int32_t originX, int32_t originY,
                         int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  blocksAcross_ = (width_ + kBlockWidth - 1) / kBlockWidth;
  blockRows_ = (height_ + kBlockHeight - 1) / kBlockHeight;
  bytesPerRow_ = blocksAcross_ * 4;
  try {
    bits_.assign(static_cast<size_t>(bytesPerRow_) * blockRows_ * kBlockHeight, 0);
    marks_.assign(static_cast<size_t>(blocksAcross_) * blockRows_, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const SpanTable& table = region.Table();
  const FillBox& area = region.Area();
  // Below 1 the table is at view scale: a table pixel is a view pixel.
  const bool viewScale = zoom.numerator < zoom.denominator;
  const int64_t n = viewScale ? 1 : zoom.numerator;
  const int64_t d = viewScale ? 1 : zoom.denominator;
  for (int32_t row = 0; row < table.Rows(); ++row) {
    const int64_t y = area.top + row;
    const int32_t y0 = static_cast<int32_t>(originY + y * n / d);
    const int32_t y1 = std::max(y0 + 1, static_cast<int32_t>(originY + (y + 1) * n / d));
    if (y1 <= 0 || y0 >= height_)
      continue;
    for (uint32_t index = table.Head(row); index != 0; index = table.Entry(index).next) {
      const SpanEntry& span = table.Entry(index);
      for (int64_t x = area.left + span.first; x < area.left + span.end; ++x) {
        const int32_t x0 = static_cast<int32_t>(originX + x * n / d);
        const int32_t x1 = std::max(x0 + 1, static_cast<int32_t>(originX + (x + 1) * n / d));
        if (x1 <= 0 || x0 >= width_)
          continue;
        if (span.edges & kSpanEdgeAbove)
          SetRun(y0, x0, x1);
        if (span.edges & kSpanEdgeBelow)
          SetRun(y1 - 1, x0, x1);
        for (int32_t py = y0; py < y1; ++py) {
          if (span.edges & kSpanEdgeLeft)
            SetRun(py, x0, x0 + 1);
          if (span.edges & kSpanEdgeRight)
            SetRun(py, x1 - 1, x1);
        }
      }
    }
  }
  return true;
}

void OutlineBits::SetRun(int32_t y, int32_t x0, int32_t x1) {
  if (y < 0 || y >= height_)
    return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_);
  uint8_t* line = bits_.data() + static_cast<size_t>(y) * bytesPerRow_;
  for (int32_t x = x0; x < x1; ++x) {
    line[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    marks_[static_cast<size_t>(y / kBlockHeight) * blocksAcross_ + x / kBlockWidth] = 1;
  }
}

bool OutlineBits::IsSet(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return false;
  return (bits_[static_cast<size_t>(y) * bytesPerRow_ + (x >> 3)] >> (7 - (x & 7))) & 1;
}
