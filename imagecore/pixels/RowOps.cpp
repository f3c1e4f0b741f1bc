#include "imagecore/pixels/RowOps.h"

#include <algorithm>
#include <cstring>

namespace {

// Pixel sizes 1 to 4 get a constant size so that moves compile to plain loads
// and stores; other sizes go byte by byte.
template <int N>
struct FixedSize {
  static constexpr int bytes = N;
};
struct AnySize {
  int bytes;
};

template <class Fn>
void WithPixelSize(int bytes, Fn&& fn) {
  switch (bytes) {
    case 1: fn(FixedSize<1>{}); break;
    case 2: fn(FixedSize<2>{}); break;
    case 3: fn(FixedSize<3>{}); break;
    case 4: fn(FixedSize<4>{}); break;
    default: fn(AnySize{bytes}); break;
  }
}

int BlockWidth(const ShortRect& block) { return block.right - block.left; }
int BlockHeight(const ShortRect& block) { return block.bottom - block.top; }

// Mask of the `bits` high bits of a byte.
uint8_t HighBits(int bits) { return static_cast<uint8_t>(0xFF00u >> bits); }

// Each destination row is one source column. The rows are written in runs of
// kTurnRun pixels read down the column, so the kTurnRun source rows under a run
// stay in the cache while the next columns are read from them.
constexpr int kTurnRun = 16;

template <class Size>
void TurnBlock(uint8_t* destination, int32_t destinationStride, const uint8_t* source,
               int32_t sourceStride, int w, int h, bool clockwise, Size size) {
  const int n = size.bytes;
  // Clockwise, source (c, r) lands in row c at column h - 1 - r.
  const intptr_t rowStep = clockwise ? destinationStride : -intptr_t{destinationStride};
  const intptr_t pixelStep = clockwise ? -n : n;
  uint8_t* firstRow = destination + (clockwise ? 0 : intptr_t{w - 1} * destinationStride);
  for (int r0 = 0; r0 < h; r0 += kTurnRun) {
    const int run = std::min(kTurnRun, h - r0);
    const uint8_t* top = source + intptr_t{r0} * sourceStride;
    uint8_t* row = firstRow + intptr_t{clockwise ? h - 1 - r0 : r0} * n;
    for (int c = 0; c < w; ++c, top += n, row += rowStep) {
      const uint8_t* s = top;
      uint8_t* d = row;
      for (int r = 0; r < run; ++r, s += sourceStride, d += pixelStep)
        std::memcpy(d, s, n);
    }
  }
}

void TurnBlockAnyFormat(uint8_t* destination, int32_t destinationStride, const uint8_t* source,
                        int32_t sourceStride, const ShortRect& block, PixelFormat format,
                        bool clockwise) {
  const int w = BlockWidth(block);
  const int h = BlockHeight(block);
  const int n = ChannelCount(format);
  if (w <= 0 || h <= 0 || n == 0)
    return;
  WithPixelSize(n, [&](auto size) {
    TurnBlock(destination, destinationStride, source, sourceStride, w, h, clockwise, size);
  });
}

}  // namespace

void BlendRowThroughMask(uint8_t* destination, const uint8_t* source, const uint8_t* mask,
                         int count, PixelFormat format, int direction) {
  const int n = ChannelCount(format);
  if (n < 1 || n > 4)
    return;
  const uint16_t* weight = AlphaScaleTable();
  for (int i = 0; i < count; ++i) {
    const unsigned w = weight[mask[i]];
    const unsigned onNew = direction != 0 ? w : 256 - w;
    for (int k = 0; k < n; ++k, ++destination, ++source)
      *destination = static_cast<uint8_t>((onNew * *source + (256 - onNew) * *destination) >> 8);
  }
}

void CopyBitsThroughMask(uint8_t* destination, const uint8_t* source, const uint8_t* mask,
                         int count, PixelFormat, bool invert) {
  if (count <= 0)
    return;
  const int bytes = (count + 7) / 8;
  const uint8_t flip = invert ? 0xFF : 0x00;
  for (int i = 0; i < bytes; ++i) {
    uint8_t take = static_cast<uint8_t>(~(mask[i] ^ flip));  // bits where the source goes
    if (i == bytes - 1 && count % 8 != 0)
      take &= HighBits(count % 8);
    destination[i] = static_cast<uint8_t>((destination[i] & ~take) | (source[i] & take));
  }
}

void ReverseRowPixels(uint8_t* row, int count, PixelFormat format) {
  const int n = ChannelCount(format);
  if (count < 2 || n == 0)
    return;
  WithPixelSize(n, [&](auto size) {
    uint8_t* left = row;
    uint8_t* right = row + static_cast<intptr_t>(count - 1) * size.bytes;
    for (; left < right; left += size.bytes, right -= size.bytes)
      std::swap_ranges(left, left + size.bytes, right);
  });
}

void SwapRedBlue(uint8_t* row, int count, PixelFormat format) {
  const int n = ChannelCount(format);
  if (n < 3)
    return;
  for (int i = 0; i < count; ++i, row += n)
    std::swap(row[0], row[2]);
}

void ExtractBitSpan(uint8_t* destination, const uint8_t* source, int32_t first, int32_t end) {
  if (end <= first || first < 0)
    return;
  const int32_t length = end - first;
  const int32_t bytes = (length + 7) / 8;
  const int s = first % 8;
  source += first / 8;
  // The span's last bit lies in source byte (s + length - 1) / 8; nothing after it is read.
  const int32_t lastSource = (s + length - 1) / 8;
  for (int32_t i = 0; i < bytes; ++i) {
    unsigned value = static_cast<unsigned>(source[i]) << s;
    if (s != 0 && i + 1 <= lastSource)
      value |= source[i + 1] >> (8 - s);
    uint8_t byte = static_cast<uint8_t>(value);
    if (i == bytes - 1 && length % 8 != 0) {
      const uint8_t keep = HighBits(length % 8);
      byte = static_cast<uint8_t>((byte & keep) | (destination[i] & ~keep));
    }
    destination[i] = byte;
  }
}

void InsertBitSpan(uint8_t* destination, int32_t first, int32_t end, const uint8_t* source) {
  if (end <= first || first < 0)
    return;
  const int32_t sourceBytes = (end - first + 7) / 8;
  const int32_t touched = (end - 1) / 8 - first / 8 + 1;
  const int s = first % 8;
  destination += first / 8;
  auto sourceByte = [&](int32_t i) -> unsigned { return i >= 0 && i < sourceBytes ? source[i] : 0; };
  for (int32_t i = 0; i < touched; ++i) {
    const uint8_t value =
        static_cast<uint8_t>((sourceByte(i) >> s) | (sourceByte(i - 1) << (8 - s)));
    uint8_t take = 0xFF;
    if (i == 0)
      take &= static_cast<uint8_t>(0xFF >> s);
    if (i == touched - 1 && end % 8 != 0)
      take &= HighBits(end % 8);
    destination[i] = static_cast<uint8_t>((destination[i] & ~take) | (value & take));
  }
}

void RotateBlockRight(uint8_t* destination, int32_t destinationStride, const uint8_t* source,
                      int32_t sourceStride, const ShortRect& block, PixelFormat format) {
  TurnBlockAnyFormat(destination, destinationStride, source, sourceStride, block, format, true);
}

void RotateBlockLeft(uint8_t* destination, int32_t destinationStride, const uint8_t* source,
                     int32_t sourceStride, const ShortRect& block, PixelFormat format) {
  TurnBlockAnyFormat(destination, destinationStride, source, sourceStride, block, format, false);
}

void MirrorRowsInPlace(uint8_t* buffer, int32_t stride, const ShortRect& block, PixelFormat format) {
  const int w = BlockWidth(block);
  for (int r = 0; r < BlockHeight(block); ++r)
    ReverseRowPixels(buffer + static_cast<intptr_t>(r) * stride, w, format);
}

void FlipRowsInPlace(uint8_t* buffer, int32_t stride, const ShortRect& block, PixelFormat) {
  const int rows = BlockHeight(block);
  if (stride <= 0)
    return;
  // Exchanging in place needs no temporary row, so there is no allocation to fail.
  for (int i = 0; i < rows / 2; ++i) {
    uint8_t* upper = buffer + static_cast<intptr_t>(i) * stride;
    uint8_t* lower = buffer + static_cast<intptr_t>(rows - 1 - i) * stride;
    std::swap_ranges(upper, upper + stride, lower);
  }
}

void RotateBlock180InPlace(uint8_t* buffer, int32_t stride, const ShortRect& block,
                           PixelFormat format) {
  MirrorRowsInPlace(buffer, stride, block, format);
  FlipRowsInPlace(buffer, stride, block, format);
}
