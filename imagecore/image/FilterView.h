#pragma once
// A source image seen through a neighbourhood filter. Each read gathers the
// pixels around the asked rectangle (white past the image's edges) and lets
// the filter compute the asked pixels. Grey and RGB sources are filtered as
// they are; every other type is filtered as grey (bilevel) or RGB and brought
// back. Writes reach the source unfiltered. The source and the filter are
// borrowed and must outlive the view.

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/Image.h"
#include "imagecore/image/ImageFilter.h"

class FilterView : public AdaptedView {
 public:
  FilterView() = default;
  ~FilterView() override;

  void Release() override;
  // Reads in the view's colour format are filtered; the mask channel alone
  // reads unfiltered; a format holding both is refused with kStatusBadArgument.
  ImageStatus ReadRect(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;

  ImageStatus Attach(Image& source, ImageFilter& filter);

 private:
  ImageFilter* filter_ = nullptr;
};
