#pragma once
// The raster image of the library. Every picture and every view of one is an
// Image, and all pixel traffic goes through one contract: read or write a
// rectangle of pixels, in a requested PixelFormat, between the image and a
// caller's buffer.
//
// Buffers belong to the caller: rows of the rectangle top to bottom, `stride`
// bytes apart, each row (right - left) pixels of ChannelCount(format) bytes,
// the mask byte first when the format holds kFormatMask. A bilevel image's rows
// are packed bits, first pixel in the most significant bit, set bit white.
// Reads outside an image give white (0 for the mask channel alone). A format
// of 0 means the image's own format. The `flag` of the pixel operations has
// no meaning; callers pass 1.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "imagecore/image/ImageTypes.h"
#include "imagecore/pixels/Palette.h"
#include "imagecore/base/ShortRect.h"

class ProgressScope;

class Image {
 public:
  Image() = default;
  // Type, size, resolution and format of the other, a private copy of its
  // palette, no delegate. Check GetPalette() when the other had one: a copy
  // that could not be allocated leaves none.
  Image(const Image& other);
  Image& operator=(const Image&) = delete;
  // Deletes the palette, never the delegate.
  virtual ~Image();

  // A new image with a copy of the pixels; null when the kind cannot or memory
  // is short.
  virtual Image* Clone();
  // Creates this image like the source and copies its pixels.
  virtual ImageStatus CopyFrom(Image& source, ProgressScope* progress);
  // New white pixels; a palette image takes a copy of `palette`.
  virtual ImageStatus Create(ImageType type, int16_t width, int16_t height, const Palette* palette);
  // Frees the pixels (or detaches a view).
  virtual void Release();

  // Reads a rectangle; parts outside the image read as background.
  virtual ImageStatus ReadRect(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                               PixelFormat format, int flag);
  // Writes a rectangle; parts outside the image are dropped. With `blend`, an
  // image that holds a selection mask mixes each written pixel with the
  // present one by its mask value. Views may turn the buffer while they write,
  // but hand it back as it was.
  virtual ImageStatus WriteRect(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                PixelFormat format, int flag, bool blend);
  // Fills with a colour given as red, green, blue: one-channel formats with the
  // nearest palette index (palette images) or the red byte, three-channel
  // formats with the triple. Other formats are refused with kStatusBadArgument.
  virtual ImageStatus FillRectColor(const uint8_t* rgb, const ShortRect& rect, PixelFormat format,
                                    bool blend);
  // Fills every byte of the pixels with the value (a palette image filled in
  // its own format takes it as an index).
  virtual ImageStatus FillRectValue(uint8_t value, const ShortRect& rect, PixelFormat format,
                                    bool blend);

  virtual int16_t TileWidth() const;
  virtual int16_t TileHeight() const;

  // The pixels themselves where they lie in memory as whole bytes in the own
  // format, rows top to bottom `stride` bytes apart, for readers that take
  // them in place; null for everything else (the base, views). Valid until
  // the image is created again or released.
  virtual const uint8_t* RowsInMemory(int32_t& stride) const;

  // Selection-mask state: the delegate's when one is set; else the whole
  // image, and no mask.
  virtual void GetMaskBounds(ShortRect& bounds) const;
  virtual void SetMaskBounds(const ShortRect& bounds);
  virtual bool IsMaskBoundsValid() const;
  virtual void SetMaskBoundsValid(bool valid);
  virtual bool HasMask() const;
  virtual void SetHasMask(bool has);
  virtual bool IsMaskFull() const;
  virtual void SetMaskFull(bool full);
  virtual bool IsPointInMask(int16_t x, int16_t y) const;

  // The clipping layer: rectangles inside the image go to ReadRows/WriteRows,
  // others are cut to the image first.
  virtual ImageStatus ReadRectClipped(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                      PixelFormat format, int flag);
  virtual ImageStatus WriteRectClipped(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                       PixelFormat format, int flag);
  // Raw rows of a rectangle inside the image. The base hands them to the
  // delegate; without one it records kErrorUnsupported and answers kStatusImageError.
  virtual ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                               PixelFormat format, int flag);
  virtual ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                PixelFormat format, int flag);

  // Takes type, size, resolution, format and a copy of the other's palette;
  // kStatusNoMemory when that copy cannot be allocated.
  virtual ImageStatus CopyAttributes(const Image& other);
  // Records the code and answers kStatusImageError, so an operation can fail in one step.
  ImageStatus SetError(int32_t code);
  int32_t Error() const { return error_; }

  // Shrinks the rectangle to the image's width/height ratio, centred.
  void FitRectToAspect(ShortRect& rect) const;

  ImageType Type() const { return type_; }
  int16_t Width() const { return width_; }
  int16_t Height() const { return height_; }
  int32_t Resolution() const { return resolution_; }
  void SetResolution(int32_t dotsPerInch) { resolution_ = dotsPerInch; }
  PixelFormat Format() const { return format_; }
  Palette* GetPalette() const { return palette_.get(); }
  Image* Delegate() const { return delegate_; }
  ShortRect Bounds() const { return ShortRect(0, 0, width_, height_); }

  // Error codes recorded with SetError.
  static constexpr int32_t kErrorNoMemory = 2;
  static constexpr int32_t kErrorUnsupported = 3;

 protected:
  // The common start of a view's raw row operation: format 0 becomes the own
  // format; kStatusBadArgument for bad arguments, kStatusImageError
  // (kErrorUnsupported) without a source.
  ImageStatus BeginRows(const uint8_t* buffer, int32_t stride, const ShortRect& rect,
                        PixelFormat& format);
  // A private copy of the palette (or none); false when memory is short.
  bool SetPaletteCopy(const Palette* palette);

  ImageType type_ = kImageRgb;
  int16_t width_ = 0;
  int16_t height_ = 0;
  int32_t resolution_ = 75;
  PixelFormat format_ = 0;
  std::unique_ptr<Palette> palette_;
  Image* delegate_ = nullptr;  // borrowed
  int32_t error_ = 0;

 private:
  // The clipping layer of reads and writes.
  ImageStatus TransferClipped(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                              PixelFormat format, bool write);
};

namespace imagecore {

// Background byte of a format: 0 for the mask channel alone, else white.
constexpr uint8_t BackgroundByte(PixelFormat format) {
  return format == kFormatMask ? 0 : 0xFF;
}

// Colour bits of a format (the channels other than the mask).
constexpr PixelFormat ColorBits(PixelFormat format) {
  return format & 0x0F;
}

// Bytes of one buffer row: packed bits for a bilevel image, else whole pixels.
constexpr int64_t RowBytes(ImageType type, int32_t width, PixelFormat format) {
  return type == kImageBilevel ? (int64_t{width} + 7) / 8 : int64_t{width} * ChannelCount(format);
}

// Rounds a byte count up to a multiple of 4.
constexpr int64_t PadTo4(int64_t bytes) {
  return (bytes + 3) & ~int64_t{3};
}

// A buffer is given and its stride holds a row of the rectangle.
bool BufferHoldsRows(const Image& image, const uint8_t* buffer, int32_t stride,
                     const ShortRect& rect, PixelFormat format);

// Raw row arguments: a rectangle inside the image and a buffer that holds it.
bool RowsArgumentsValid(const Image& image, const uint8_t* buffer, int32_t stride,
                        const ShortRect& rect, PixelFormat format);

// The rectangle when all four coordinates fit 16 bits.
bool MakeShortRect(int32_t left, int32_t top, int32_t right, int32_t bottom, ShortRect& out);

// Runs body(std::integral_constant<int, N>{}, n) with N = n for pixels of 1
// to 4 bytes and N = 0 for other sizes, so pixel loops get direct loads and
// stores for the usual sizes.
template <class Body>
void ForPixelSize(int pixelBytes, Body body) {
  switch (pixelBytes) {
    case 1:
      return body(std::integral_constant<int, 1>{}, 1);
    case 2:
      return body(std::integral_constant<int, 2>{}, 2);
    case 3:
      return body(std::integral_constant<int, 3>{}, 3);
    case 4:
      return body(std::integral_constant<int, 4>{}, 4);
    default:
      return body(std::integral_constant<int, 0>{}, pixelBytes);
  }
}

// A block of bytes, or null when memory is short.
std::unique_ptr<uint8_t[]> AllocateBytes(int64_t bytes);

}  // namespace imagecore
