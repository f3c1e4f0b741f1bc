#include "framework/drawing/ScreenDevice.h"

#include "imagecore/image/ScaledView.h"

ImageStatus ScreenTarget::Begin(framework::DeviceContext* dc, const ShortRect& rect) {
  TakeArea(dc, rect, kImageRgb, kFormatThreeChannels);
  return kStatusOk;
}

void ScreenTarget::End() { dc_ = nullptr; }

ScreenDevice::ScreenDevice() { scale_ = kScaleNearest; }
