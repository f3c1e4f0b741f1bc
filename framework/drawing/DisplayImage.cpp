#include "framework/drawing/DisplayImage.h"

#include "imagecore/image/CopyImage.h"

ImageStatus DisplayImage::Draw(framework::DeviceContext* dc, const ShortRect& destination,
                               Image& source, const ShortRect& sourceRect,
                               ProgressScope* progress) {
  framework::DeviceContext* const previous = dc_;
  Begin(dc, destination);
  const ImageStatus status =
      destination.IsEmpty()
          ? kStatusOk
          : CopyImageRect(*this, Bounds(), source, sourceRect,
                          imagecore::ColorBits(source.Format()), false, progress, kScaleBilinear);
  dc_ = previous;
  return status;
}
