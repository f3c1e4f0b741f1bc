#pragma once
// The image whose pixels live in tiled memory (Tmm): the working image of
// every image document, the off-screen buffer of the buffered drawing device
// and the store of large intermediate pictures. It always carries the 8-bit
// selection mask beside its colour channels and caches the bounds of the
// selected area, so its extent is known without scanning the mask.
//
// Stored format: the colour channels plus kFormatMask. RGB, BGR, HSV and
// YCbCr keep three channels, the four-channel type four, every other type
// one (bilevel as packed bits). The mask layer holds a byte a pixel for every
// type; a bilevel image still reads and writes it as packed bits, as the
// image contract wants.
//
// Tmm must be running (TmmStartup) while tiled images hold pixels.

#include <cstdint>

#include "imagecore/image/Image.h"
#include "imagecore/tmm/Tmm.h"

class TiledImage : public Image {
 public:
  TiledImage() = default;
  // Shares the other's pages (copied when either writes) and takes its mask
  // state. A failed duplicate leaves an image whose every pixel access
  // answers kStatusTmmError; Clone answers null then.
  TiledImage(const TiledImage& other);
  TiledImage& operator=(const TiledImage&) = delete;
  ~TiledImage() override;

  // A copy sharing the pages; null when it cannot be made.
  Image* Clone() override;
  // The Image copy, then the source's mask bounds and flags.
  ImageStatus CopyFrom(Image& source, ProgressScope* progress) override;
  // Releases pixels already held, then makes a new object whose pixels and
  // mask read 255. A palette image takes a copy of `palette` (11 without
  // one). kStatusBadArgument for sizes below 1, kStatusTmmError when Tmm refuses,
  // kStatusNoMemory when memory is short.
  ImageStatus Create(ImageType type, int16_t width, int16_t height,
                     const Palette* palette) override;
  void Release() override;

  // Fills inside the image in the own colour channels or in the mask go
  // straight to Tmm; others take the Image path. A fill of 255 over the
  // whole mask marks it full with the whole image as bounds, without a scan.
  ImageStatus FillRectColor(const uint8_t* rgb, const ShortRect& rect, PixelFormat format,
                            bool blend) override;
  ImageStatus FillRectValue(uint8_t value, const ShortRect& rect, PixelFormat format,
                            bool blend) override;

  // The cached bounds of the set mask bytes, computed when not current; the
  // whole image when no byte is set or the scan cannot run.
  void GetMaskBounds(ShortRect& bounds) const override;
  void SetMaskBounds(const ShortRect& bounds) override;
  bool IsMaskBoundsValid() const override;
  void SetMaskBoundsValid(bool valid) override;
  bool HasMask() const override;
  void SetHasMask(bool has) override;
  bool IsMaskFull() const override;
  void SetMaskFull(bool full) override;
  // Whether the mask byte at the point is set; false without a mask in use
  // or outside the image.
  bool IsPointInMask(int16_t x, int16_t y) const override;

  // Tmm's transfers; a format with the mask makes the cached bounds stale.
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  // The Tmm object holding the pixels; 0 for none, negative after a failed
  // duplicate.
  ::TmmHandle TmmHandle() const { return handle_; }

 private:
  enum class FillRoute {
    kImage,         // the Image fill with the caller's blend flag
    kImageNoBlend,  // the Image fill, unblended
    kTmm,           // straight to Tmm in the own colour channels
    kTmmLayer,      // straight to Tmm in one layer (the mask)
  };
  // Where a fill goes; format 0 becomes the own format.
  FillRoute RouteFill(const ShortRect& rect, PixelFormat& format, bool blend);
  // Takes the mask state of another image through its virtual operations.
  void TakeMaskState(const Image& source);
  // Reads the mask layer's bytes of one row; false when Tmm fails.
  bool ReadMaskRow(uint8_t* row, int y) const;
  // Scans the mask for its bounds and fullness and caches them; false, and
  // nothing cached, when the scan cannot run.
  bool ScanMask() const;
  // ReadRows and WriteRows.
  ImageStatus TransferRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                           PixelFormat format, bool write);

  ::TmmHandle handle_ = 0;
  // The mask state; the bounds are cached by the const GetMaskBounds.
  mutable bool boundsValid_ = false;
  mutable ShortRect bounds_;
  bool hasMask_ = false;
  mutable bool maskFull_ = false;
};
