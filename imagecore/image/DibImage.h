#pragma once
// An image held as a packed device-independent bitmap (the clipboard's CF_DIB
// form): a 40-byte header, the colour table (blue, green, red, 0 an entry),
// then rows padded to 4 bytes, bottom-up unless the header's height is
// negative. RGB pixels are stored blue, green, red and swapped on every read
// and write.

#include <cstdint>

#include "imagecore/image/GlobalMemoryImage.h"

// The bitmap header as it lies in the block (little-endian).
struct BitmapInfoHeader {
  uint32_t size;
  int32_t width;
  int32_t height;  // negative: rows top-down
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t sizeImage;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

class DibImage : public GlobalMemoryImage {
 public:
  DibImage() = default;
  DibImage(const DibImage& other) = default;

  Image* Clone() override;
  // Header, colour table and white rows in one new block; resolution 75.
  ImageStatus Create(ImageType type, int16_t width, int16_t height,
                     const Palette* palette) override;

  // Adopts a block holding a packed bitmap from outside (the clipboard). The
  // header, depth (1, 8, 24 or 32 bits, uncompressed), colour count, size and
  // the block's length are checked first: a bitmap that fails is refused with
  // kStatusBadArgument and stays the caller's. A block that cannot be locked
  // records kErrorNoMemory and answers kStatusImageError; kStatusNoMemory when
  // the palette cannot be allocated.
  ImageStatus AttachHandle(platform::GlobalHandle handle);
  // Locks the block and answers its first stored row; null without a block.
  uint8_t* LockBits();
  void Unlock();
  // Hands the block to the caller, who owns it from then on.
  platform::GlobalHandle DetachHandle();

 private:
  int32_t colorTableOffset_ = 0;
};
