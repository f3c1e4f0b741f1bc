/*
 * Keeps an image's pixels in one global-memory block and moves rectangles of rows between it and
 * the caller's buffers. Allocate sets the type, size and layout fields together, and TransferRows
 * finds each row from the layout fields alone, so a derived class can use another layout by
 * setting them differently. The block is locked just for the length of an operation and is freed
 * by Release or the destructor.
 */
#include "imagecore/image/GlobalMemoryImage.h"

#include <cstring>

#include "imagecore/pixels/RowOps.h"

GlobalMemoryImage::GlobalMemoryImage(const GlobalMemoryImage& other)
    : Image(other),
      rowStride_(other.rowStride_),
      bitsOffset_(other.bitsOffset_),
      bottomUp_(other.bottomUp_),
      swapRedBlue_(other.swapRedBlue_) {
  const size_t bytes = platform::GlobalSize(other.block_);
  // A source without a block gives a copy without one; CloneOf does not count that as a failure,
  // as it compares both sides.
  if (bytes == 0)
    return;
  block_ = platform::GlobalAllocReused(bytes);
  if (!block_)
    return;
  const void* from = platform::GlobalLock(other.block_);
  void* to = platform::GlobalLock(block_);
  if (from && to)
    std::memcpy(to, from, bytes);
  platform::GlobalUnlock(other.block_);
  platform::GlobalUnlock(block_);
  // Without both addresses nothing was copied, so the block is given up; CloneOf then sees a copy
  // lacking the block its source has and deletes it.
  if (!from || !to)
    block_ = platform::GlobalFree(block_);
}

GlobalMemoryImage::~GlobalMemoryImage() {
  platform::GlobalFree(block_);
}

Image* GlobalMemoryImage::Clone() {
  return CloneOf(*this);
}

bool GlobalMemoryImage::StorableType(ImageType type) {
  switch (type) {
    case kImageBilevel:
    case kImageGrey:
    case kImagePalette:
    case kImageRgb:
    case kImageBgr:
    case kImageHsv:
    case kImageYcbcr:
    case kImageFourChannel:
      return true;
  }
  return false;
}

int GlobalMemoryImage::BitsPerPixel(ImageType type) {
  switch (type) {
    case kImageBilevel:
      return 1;
    case kImageRgb:
    case kImageBgr:
    case kImageHsv:
    case kImageYcbcr:
      return 24;
    case kImageFourChannel:
      return 32;
    // Of the storable types, grey and palette images are left here, with one byte a pixel.
    default:
      return 8;
  }
}

PixelFormat GlobalMemoryImage::FormatOfBits(int bits) {
  return bits == 24 ? kFormatThreeChannels : bits == 32 ? kFormatFourChannels : kFormatOneChannel;
}

ImageStatus GlobalMemoryImage::Create(ImageType type, int16_t width, int16_t height,
                                      const Palette* palette) {
  return Allocate(type, width, height, palette, true);
}

ImageStatus GlobalMemoryImage::CreateUnfilled(ImageType type, int16_t width, int16_t height,
                                              const Palette* palette) {
  return Allocate(type, width, height, palette, false);
}

ImageStatus GlobalMemoryImage::Allocate(ImageType type, int16_t width, int16_t height,
                                        const Palette* palette, bool white) {
  if (!StorableType(type) || width < 1 || height < 1 || (type == kImagePalette && !palette))
    return kStatusBadArgument;
  const int bits = BitsPerPixel(type);
  // Bits are rounded up to whole bytes: 10 bilevel pixels take 2 bytes, 10 RGB pixels 30.
  const int64_t rowBytes = (int64_t{width} * bits + 7) / 8;
  const int64_t bytes = rowBytes * height;
  if (static_cast<uint64_t>(bytes) > SIZE_MAX)
    return kStatusNoMemory;
  // The old block goes before the new one is requested, so both need not fit in memory at once.
  // When a later step fails, the old pixels are already gone.
  Release();
  platform::GlobalHandle block = platform::GlobalAllocReused(static_cast<size_t>(bytes));
  if (!block)
    return kStatusNoMemory;
  // The block is still held only by the local variable here, so a failed palette copy has to free
  // it by hand.
  if (!SetPaletteCopy(type == kImagePalette ? palette : nullptr)) {
    platform::GlobalFree(block);
    return kStatusNoMemory;
  }
  if (white) {
    std::memset(platform::GlobalLock(block), 0xFF, static_cast<size_t>(bytes));
    platform::GlobalUnlock(block);
  }
  block_ = block;
  type_ = type;
  width_ = width;
  height_ = height;
  format_ = FormatOfBits(bits);
  rowStride_ = static_cast<int32_t>(rowBytes);
  bitsOffset_ = 0;
  bottomUp_ = false;
  swapRedBlue_ = false;
  return kStatusOk;
}

void GlobalMemoryImage::Release() {
  // Only the pixels go; type, size and palette keep their values.
  block_ = platform::GlobalFree(block_);
}

const uint8_t* GlobalMemoryImage::RowsInMemory(int32_t& stride) const {
  if (bottomUp_ || swapRedBlue_ || type_ == kImageBilevel)
    return nullptr;
  // Nothing here moves the block, so its bytes stay where the lock finds them.
  auto* bits = static_cast<const uint8_t*>(platform::GlobalLock(block_));
  if (!bits)
    return nullptr;
  platform::GlobalUnlock(block_);
  stride = rowStride_;
  return bits + bitsOffset_;
}

ImageStatus GlobalMemoryImage::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                        PixelFormat format, int) {
  return TransferRows(buffer, stride, rect, format, false);
}

ImageStatus GlobalMemoryImage::WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                         PixelFormat format, int) {
  return TransferRows(buffer, stride, rect, format, true);
}

ImageStatus GlobalMemoryImage::TransferRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                            PixelFormat format, bool write) {
  if (format == 0)
    format = format_;
  // No conversion takes place here, so a format with even one channel more or less is refused, as
  // is a rectangle that leaves the image.
  if (format != format_ || !imagecore::RowsArgumentsValid(*this, buffer, stride, rect, format))
    return kStatusBadArgument;
  const int width = rect.right - rect.left;
  auto* bits = static_cast<uint8_t*>(platform::GlobalLock(block_));
  if (!bits)
    return SetError(kErrorUnsupported);
  const int pixelBytes = ChannelCount(format);
  for (int y = rect.top; y < rect.bottom; ++y) {
    // In a bottom-up block of 100 rows, image row 0 is stored row 99.
    const int stored = bottomUp_ ? height_ - 1 - y : y;
    uint8_t* row = bits + bitsOffset_ + int64_t{stored} * rowStride_;
    uint8_t* caller = buffer + int64_t{y - rect.top} * stride;
    // Packed pixels can start in the middle of a stored byte, so they are moved by bit position;
    // the caller's rows start at the first bit.
    if (type_ == kImageBilevel) {
      if (write)
        InsertBitSpan(row, rect.left, rect.right, caller);
      else
        ExtractBitSpan(caller, row, rect.left, rect.right);
      continue;
    }
    uint8_t* pixels = row + int64_t{rect.left} * pixelBytes;
    if (write)
      std::memcpy(pixels, caller, size_t(width) * pixelBytes);
    else
      std::memcpy(caller, pixels, size_t(width) * pixelBytes);
    // The swap is done on the copy just made: in the block after a write, in the caller's buffer
    // after a read. The caller's data therefore stays unchanged by a write.
    if (swapRedBlue_)
      SwapRedBlue(write ? pixels : caller, width, format);
  }
  // The loop has no early exit, so each successful lock is released here.
  platform::GlobalUnlock(block_);
  return kStatusOk;
}
