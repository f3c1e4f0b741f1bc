#pragma once
// A base image with a second image laid over it at a position, the
// overlay's selection mask deciding how much of it covers the base. Read
// only: the document copies from it to merge a floating piece into the
// picture. Size, type, palette and mask questions are the base's. Both
// images are borrowed and must outlive the view.

#include <cstdint>

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/Image.h"

class OverlayImage : public Image {
 public:
  OverlayImage() = default;
  ~OverlayImage() override;

  // None: answers null.
  Image* Clone() override;
  // Forgets base and overlay.
  void Release() override;
  // Refused: error 3, status 8.
  ImageStatus WriteRect(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format, int flag,
                        bool blend) override;
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;
  // The base's pixels with the overlay's blended in through its mask (laid
  // on where it has none). A format with the mask channel reads the base's.
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;

  // Lays the overlay's top-left corner at (x, y) of the base; an overlay of
  // another type is seen in the base's type and palette.
  ImageStatus SetImages(Image& base, Image& overlay, int16_t x, int16_t y);

  const ShortRect& OverlayRect() const { return overlayRect_; }

 private:
  // Blends or lays one row of the intersection into the base's row.
  ImageStatus ComposeRow(uint8_t* row, int bitOffset, const ShortRect& span, PixelFormat format,
                         uint8_t* work);

  ConvertedView converter_;
  Image* overlay_ = nullptr;  // the overlay itself or the converter
  ShortRect overlayRect_;     // base coordinates
};
