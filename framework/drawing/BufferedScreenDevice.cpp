#include "framework/drawing/BufferedScreenDevice.h"

BufferedScreenDevice::BufferedScreenDevice() { buffer_.SetScale(GetScale()); }

int16_t BufferedScreenDevice::Attach(framework::DeviceContext* dc) {
  buffer_.Attach(dc);
  return ScreenDevice::Attach(dc);
}

void BufferedScreenDevice::Detach() {
  buffer_.Detach();
  ScreenDevice::Detach();
}

void BufferedScreenDevice::SetScale(int32_t method) {
  ScreenDevice::SetScale(method);
  buffer_.SetScale(method);
}

ImageStatus BufferedScreenDevice::BeginDraw(const ShortRect& area) {
  dirty_ = area;
  return buffer_.BeginDraw(area);
}

ImageStatus BufferedScreenDevice::DrawImageRect(const ShortRect& destination, Image& image,
                                                const ShortRect& source, ProgressScope* progress) {
  return buffer_.DrawImageRect(destination, image, source, progress);
}

ImageStatus BufferedScreenDevice::EndDraw() {
  ImageStatus status = ScreenDevice::BeginDraw(dirty_);
  if (status == kStatusOk) {
    DeviceTarget& buffer = buffer_.GetTarget();
    status = ScreenDevice::DrawImageRect(dirty_, buffer, buffer.Bounds(), nullptr);
    const ImageStatus ended = ScreenDevice::EndDraw();
    if (status == kStatusOk)
      status = ended;
  }
  const ImageStatus released = buffer_.EndDraw();
  return status != kStatusOk ? status : released;
}
