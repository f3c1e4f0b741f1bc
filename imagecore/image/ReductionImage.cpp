#include "imagecore/image/ReductionImage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Rows a band holds before it is folded: 257 x 255 still fits 16 bits.
constexpr int kMaxBandRows = 0xFFFF / 0xFF;

// A zeroed array, or null when memory is short.
template <class T>
std::unique_ptr<T[]> ZeroedArray(int64_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(std::max<int64_t>(count, 1))]());
}

// Adds `rows` rows of bytes, `stride` apart, to the band's sums: up to four
// rows a pass, so the sums are loaded and stored once for four rows. Blocks
// of a fixed length let the compiler add 16 bytes at a time, 32 where the
// processor has AVX2. The version is chosen by a resolver that runs while the
// program loads, before ThreadSanitizer's runtime that its instrumented code
// calls, so ThreadSanitizer builds keep the one version.
#if defined(__has_feature)
#define SNAPDECK_HAS_FEATURE(x) __has_feature(x)
#else
#define SNAPDECK_HAS_FEATURE(x) 0
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__) && \
    !SNAPDECK_HAS_FEATURE(thread_sanitizer)
__attribute__((target_clones("avx2", "default")))
#endif
void AddRows(uint16_t* __restrict sums, const uint8_t* __restrict row, int64_t stride, int rows,
             int count) {
  constexpr int kBlock = 16;
  for (; rows >= 4; rows -= 4, row += 4 * stride) {
    const uint8_t* r1 = row + stride;
    const uint8_t* r2 = row + 2 * stride;
    const uint8_t* r3 = row + 3 * stride;
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
      for (int k = 0; k < kBlock; ++k)
        sums[i + k] = static_cast<uint16_t>(sums[i + k] + row[i + k] + r1[i + k] + r2[i + k] + r3[i + k]);
    for (; i < count; ++i)
      sums[i] = static_cast<uint16_t>(sums[i] + row[i] + r1[i] + r2[i] + r3[i]);
  }
  for (; rows > 0; --rows, row += stride) {
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
      for (int k = 0; k < kBlock; ++k)
        sums[i + k] = static_cast<uint16_t>(sums[i + k] + row[i + k]);
    for (; i < count; ++i)
      sums[i] = static_cast<uint16_t>(sums[i] + row[i]);
  }
}

// Sums `count` pixels of `channels` interleaved 16-bit sums channel by
// channel into out[0..channels).
void SumPixels(const uint16_t* sums, int count, int channels, uint64_t* out) {
  uint32_t total[3] = {0, 0, 0};  // count x 65535 fits 32 bits for 16-bit counts
  if (channels == 3) {
    for (int x = 0; x < count; ++x, sums += 3) {
      total[0] += sums[0];
      total[1] += sums[1];
      total[2] += sums[2];
    }
  } else {
    for (int x = 0; x < count; ++x)
      total[0] += sums[x];
  }
  for (int c = 0; c < channels; ++c)
    out[c] += total[c];
}

}  // namespace

ReductionImage::~ReductionImage() {
  ReductionImage::Release();
}

void ReductionImage::Release() {
  pixels_.reset();
  counts_.reset();
  sums_.reset();
  columnStart_.reset();
  bandSums_.reset();
  reducedWidth_ = reducedHeight_ = 0;
  rowBytes_ = 0;
  bandRow_ = -1;
  bandRows_ = 0;
  pending_ = false;
}

void ReductionImage::FittedSize(int sourceWidth, int sourceHeight, int maxWidth, int maxHeight, int& width,
                                int& height) {
  // The bounding side takes its maximum exactly, the other its share rounded
  // down; a picture that fits keeps its size.
  int64_t w = std::max(1, sourceWidth);
  int64_t h = std::max(1, sourceHeight);
  if (maxWidth < w || maxHeight < h) {
    if (int64_t{maxWidth} * h <= int64_t{maxHeight} * w) {
      h = h * maxWidth / w;
      w = maxWidth;
    } else {
      w = w * maxHeight / h;
      h = maxHeight;
    }
  }
  width = static_cast<int>(std::max<int64_t>(w, 1));
  height = static_cast<int>(std::max<int64_t>(h, 1));
}

ImageStatus ReductionImage::Setup(ImageType type, int16_t sourceWidth, int16_t sourceHeight,
                                  int32_t, int16_t maxWidth, int16_t maxHeight) {
  Release();
  if (sourceWidth < 1 || sourceHeight < 1 || maxWidth < 1 || maxHeight < 1)
    return kStatusBadArgument;
  type_ = type;
  width_ = sourceWidth;
  height_ = sourceHeight;
  format_ = type == kImageRgb ? kFormatThreeChannels : kFormatOneChannel;
  channels_ = ChannelCount(format_);

  int width = 0;
  int height = 0;
  FittedSize(sourceWidth, sourceHeight, maxWidth, maxHeight, width, height);
  reducedWidth_ = static_cast<int16_t>(width);
  reducedHeight_ = static_cast<int16_t>(height);
  rowBytes_ = reducedWidth_ * channels_;
  columnFactor_ = static_cast<uint32_t>((uint64_t{static_cast<uint16_t>(reducedWidth_)} << 16) /
                                        static_cast<uint32_t>(sourceWidth));
  rowFactor_ = static_cast<uint32_t>((uint64_t{static_cast<uint16_t>(reducedHeight_)} << 16) /
                                     static_cast<uint32_t>(sourceHeight));

  const int64_t reducedPixels = int64_t{reducedWidth_} * reducedHeight_;
  pixels_ = imagecore::AllocateBytes(reducedPixels * channels_);
  counts_ = ZeroedArray<uint64_t>(reducedPixels);
  sums_ = ZeroedArray<uint64_t>(reducedPixels * channels_);
  columnStart_ = ZeroedArray<int32_t>(int64_t{reducedWidth_} + 1);
  bandSums_ = ZeroedArray<uint16_t>(int64_t{sourceWidth} * channels_);
  if (!pixels_ || !counts_ || !sums_ || !columnStart_ || !bandSums_) {
    Release();
    return kStatusNoMemory;
  }
  std::memset(pixels_.get(), 0xFF, static_cast<size_t>(reducedPixels * channels_));

  // Reduced columns that no source column reaches start (and end) at the
  // source's width.
  int next = 0;
  for (int x = 0; x < sourceWidth; ++x)
    for (const int column = ReducedColumn(x); next <= column; ++next)
      columnStart_[next] = x;
  for (; next <= reducedWidth_; ++next)
    columnStart_[next] = sourceWidth;
  return kStatusOk;
}

ImageStatus ReductionImage::CheckFormat(PixelFormat& format) {
  if (!pixels_)
    return SetError(kErrorUnsupported);
  if (format == 0)
    format = format_;
  return format == format_ ? kStatusOk : kStatusBadArgument;
}

ImageStatus ReductionImage::ReadRows(uint8_t*, int32_t, const ShortRect&, PixelFormat, int) {
  return SetError(kErrorUnsupported);
}

ImageStatus ReductionImage::WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                      PixelFormat format, int) {
  if (const ImageStatus status = CheckFormat(format); status != kStatusOk)
    return status;
  if (!imagecore::RowsArgumentsValid(*this, buffer, stride, rect, format))
    return kStatusBadArgument;
  const int rowLength = (rect.right - rect.left) * channels_;
  for (int y = rect.top; y < rect.bottom;) {
    const int reducedRow = ReducedRow(y);
    if (reducedRow != bandRow_ || rect.left != bandLeft_ || rect.right != bandRight_ ||
        bandRows_ == kMaxBandRows) {
      FoldBand();
      bandRow_ = reducedRow;
      bandLeft_ = rect.left;
      bandRight_ = rect.right;
    }
    // The following rows of the same reduced row, as many as the band holds.
    int rows = 1;
    while (y + rows < rect.bottom && bandRows_ + rows < kMaxBandRows &&
           ReducedRow(y + rows) == reducedRow)
      ++rows;
    AddRows(bandSums_.get() + int64_t{rect.left} * channels_,
            buffer + int64_t{y - rect.top} * stride, stride, rows, rowLength);
    bandRows_ += rows;
    y += rows;
  }
  pending_ = true;
  return kStatusOk;
}

void ReductionImage::FoldBand() {
  if (bandRow_ < 0)
    return;
  const int64_t rowStart = int64_t{bandRow_} * reducedWidth_;
  for (int column = ReducedColumn(bandLeft_); column < reducedWidth_; ++column) {
    const int first = std::max(columnStart_[column], bandLeft_);
    const int end = std::min(columnStart_[column + 1], bandRight_);
    if (first >= bandRight_)
      break;
    if (first >= end)
      continue;
    const int64_t pixel = rowStart + column;
    counts_[pixel] += uint64_t{static_cast<uint32_t>(bandRows_)} * static_cast<uint32_t>(end - first);
    SumPixels(bandSums_.get() + int64_t{first} * channels_, end - first, channels_,
              sums_.get() + pixel * channels_);
  }
  std::fill_n(bandSums_.get() + int64_t{bandLeft_} * channels_,
              int64_t{bandRight_ - bandLeft_} * channels_, uint16_t{0});
  bandRow_ = -1;
  bandRows_ = 0;
}

void ReductionImage::ComputeAverages() {
  const int64_t reducedPixels = int64_t{reducedWidth_} * reducedHeight_;
  for (int64_t pixel = 0; pixel < reducedPixels; ++pixel) {
    uint8_t* out = pixels_.get() + pixel * channels_;
    const uint64_t count = counts_[pixel];
    const uint64_t* sums = sums_.get() + pixel * channels_;
    for (int c = 0; c < channels_; ++c)
      out[c] = count ? static_cast<uint8_t>(sums[c] / count) : 0xFF;
  }
}

ImageStatus ReductionImage::CopyOut(uint8_t* buffer, int32_t rowBytes, const ShortRect& rect,
                                    PixelFormat format, int) {
  if (const ImageStatus status = CheckFormat(format); status != kStatusOk)
    return status;
  const int64_t copyBytes = int64_t{rect.right - rect.left} * channels_;
  if (!buffer || rect.IsEmpty() || rect.left < 0 || rect.top < 0 ||
      rect.right > reducedWidth_ || rect.bottom > reducedHeight_ || rowBytes < copyBytes)
    return kStatusBadArgument;
  FoldBand();
  if (pending_) {
    ComputeAverages();
    pending_ = false;
  }
  for (int y = rect.top; y < rect.bottom; ++y)
    std::memcpy(buffer + int64_t{y - rect.top} * rowBytes,
                pixels_.get() + int64_t{y} * rowBytes_ + int64_t{rect.left} * channels_,
                static_cast<size_t>(copyBytes));
  return kStatusOk;
}
