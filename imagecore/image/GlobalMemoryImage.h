#pragma once
// An image whose pixels lie in one movable global-memory block, rows top to
// bottom without padding. It keeps no selection mask and converts nothing:
// it is read and written in its own format (or 0); a converted view serves
// every other format.

#include <new>

#include "imagecore/image/Image.h"
#include "platform/GlobalMemory.h"

class GlobalMemoryImage : public Image {
 public:
  GlobalMemoryImage() = default;
  // A copy of the attributes and of the whole block. When memory is short the
  // copy holds no block: Clone answers null then.
  GlobalMemoryImage(const GlobalMemoryImage& other);
  ~GlobalMemoryImage() override;

  Image* Clone() override;
  // Types 0, 2, 3, 4, 5, 7, 9 and 10, sizes 1..32767; a palette image needs a
  // palette. New pixels are white. kStatusBadArgument for bad
  // arguments, kStatusNoMemory when memory is short.
  ImageStatus Create(ImageType type, int16_t width, int16_t height,
                     const Palette* palette) override;
  // Create without the white fill: the pixels hold whatever the memory held.
  // For a caller that writes every pixel before any is read (a reader that
  // fills the whole picture, a copy); such a caller must not hand the image
  // on when it stops early.
  ImageStatus CreateUnfilled(ImageType type, int16_t width, int16_t height,
                             const Palette* palette);
  void Release() override;
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  // The block's rows unless they are stored bottom up, with red and blue
  // swapped, or as packed bits.
  const uint8_t* RowsInMemory(int32_t& stride) const override;

  platform::GlobalHandle Block() const { return block_; }
  // Bytes from one row to the next.
  int32_t RowStride() const { return rowStride_; }

 protected:
  // Whether the type can be stored, and the bits of one stored pixel.
  static bool StorableType(ImageType type);
  static int BitsPerPixel(ImageType type);
  static PixelFormat FormatOfBits(int bits);

  // A copy of `image` unless memory ran short for its block or palette.
  template <class Kind>
  static Image* CloneOf(const Kind& image) {
    Kind* copy = new (std::nothrow) Kind(image);
    if (copy && ((image.block_ && !copy->block_) || (image.palette_ && !copy->palette_))) {
      delete copy;
      copy = nullptr;
    }
    return copy;
  }

  // Where the rows lie in the block.
  platform::GlobalHandle block_ = nullptr;
  int32_t rowStride_ = 0;
  int32_t bitsOffset_ = 0;    // first stored row
  bool bottomUp_ = false;     // the last image row is stored first
  bool swapRedBlue_ = false;  // RGB pixels held as blue, green, red

 private:
  ImageStatus Allocate(ImageType type, int16_t width, int16_t height, const Palette* palette,
                       bool white);
  ImageStatus TransferRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                           PixelFormat format, bool write);
};
