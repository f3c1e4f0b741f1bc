#pragma once
// A rectangle of a source image seen as an image of its own. Reads are moved
// by the crop's origin and not cut to it: a rectangle reaching past the crop
// reads the source's pixels there. Writes are cut to the crop, so they never
// touch the source outside it. The source is borrowed and must outlive the view.

#include "imagecore/image/Image.h"

class CropView : public Image {
 public:
  CropView() = default;
  ~CropView() override;

  void Release() override;
  ImageStatus ReadRect(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  // The crop is in source coordinates and may reach past the source; an empty
  // crop is refused with kStatusBadArgument.
  ImageStatus Attach(Image& source, const ShortRect& crop);

  const ShortRect& Crop() const { return crop_; }

 private:
  ShortRect crop_;
};
