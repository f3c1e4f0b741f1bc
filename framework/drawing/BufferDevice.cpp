#include "framework/drawing/BufferDevice.h"

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/CopyImage.h"

// BufferTarget

BufferTarget::BufferTarget() { delegate_ = &tiled_; }

ImageStatus BufferTarget::Begin(framework::DeviceContext* dc, const ShortRect& rect) {
  TakeArea(dc, rect, kImageRgb, kFormatThreeChannels | kFormatMask);
  const ImageStatus status = tiled_.Create(kImageRgb, width_, height_, nullptr);
  active_ = status == kStatusOk;
  return status;
}

void BufferTarget::End() {
  active_ = false;
  dc_ = nullptr;
  tiled_.Release();
}

ImageStatus BufferTarget::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                   PixelFormat format, int flag) {
  if (!active_)
    return SetError(kErrorUnsupported);
  return tiled_.ReadRect(buffer, stride, rect, format, flag);
}

ImageStatus BufferTarget::WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                    PixelFormat format, int flag) {
  if (!active_)
    return SetError(kErrorUnsupported);
  return tiled_.WriteRect(buffer, stride, rect, format, flag, false);
}

// BufferDevice

ImageStatus BufferDevice::DrawImageRect(const ShortRect& destination, Image& image,
                                        const ShortRect& source, ProgressScope* progress) {
  if (!masked_)
    return DrawingDevice::DrawImageRect(destination, image, source, progress);
  ShortRect target;
  ShortRect cutSource;
  if (!MapToTarget(destination, source, target, cutSource))
    return kStatusOk;

  // Bits are blended as grey.
  ConvertedView grey;
  Image* drawn = &image;
  if (image.Type() == kImageBilevel) {
    const ImageStatus status = grey.Attach(image, kImageGrey, nullptr, kDitherNone);
    if (status != kStatusOk)
      return status;
    drawn = &grey;
  }
  target_.SetHasMask(true);
  ImageStatus status = CopyImageRect(target_, target, *drawn, cutSource, kFormatMask, false,
                                     progress, scale_);
  if (status == kStatusOk)
    status = CopyImageRect(target_, target, *drawn, cutSource,
                           imagecore::ColorBits(drawn->Format()), true, progress, scale_);
  // The mask is whole again even after a failed pass.
  const ImageStatus filled = target_.FillRectValue(255, target, kFormatMask, false);
  target_.SetHasMask(false);
  return status != kStatusOk ? status : filled;
}
