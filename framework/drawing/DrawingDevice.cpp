#include "framework/drawing/DrawingDevice.h"

#include <algorithm>

#include "framework/drawing/DeviceContext.h"
#include "imagecore/image/CopyImage.h"

namespace {

int16_t Clamp16(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// floor(a / b) and ceil(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The part [from, to) of a destination span of `length` (starting at 0)
// mapped onto a source span [start, start + sourceLength).
bool CutSpan(int32_t from, int32_t to, int32_t length, int16_t start, int32_t sourceLength,
             int16_t& first, int16_t& end) {
  const int64_t low = start + FloorDiv(int64_t{from} * sourceLength, length);
  const int64_t high = std::max(low + 1, start + CeilDiv(int64_t{to} * sourceLength, length));
  if (low < INT16_MIN || high > INT16_MAX)
    return false;
  first = static_cast<int16_t>(low);
  end = static_cast<int16_t>(high);
  return true;
}

}  // namespace

// DeviceTarget

void DeviceTarget::TakeArea(framework::DeviceContext* dc, const ShortRect& rect, ImageType type,
                            PixelFormat format) {
  dc_ = dc;
  originX_ = rect.left;
  originY_ = rect.top;
  width_ = static_cast<int16_t>(std::max(rect.right - rect.left, 0));
  height_ = static_cast<int16_t>(std::max(rect.bottom - rect.top, 0));
  type_ = type;
  format_ = format;
}

framework::DeviceRect DeviceTarget::Place(const ShortRect& rect) const {
  return {rect.left + originX_, rect.top + originY_, rect.right + originX_,
          rect.bottom + originY_};
}

ImageStatus DeviceTarget::WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                    PixelFormat format, int) {
  if (!dc_)
    return SetError(kErrorUnsupported);
  if (format == 0)
    format = format_;
  if (format != format_ || !imagecore::RowsArgumentsValid(*this, buffer, stride, rect, format))
    return kStatusBadArgument;
  const framework::PixelRows rows{buffer, stride, rect.right - rect.left, rect.bottom - rect.top,
                                  type_ == kImageGrey ? framework::RowKind::kGrey
                                                      : framework::RowKind::kRgb};
  dc_->DrawRows(rows, Place(rect));
  return kStatusOk;
}

// DrawingDevice

int16_t DrawingDevice::Attach(framework::DeviceContext* dc) {
  dc_ = dc;
  const framework::DeviceCaps caps = dc ? dc->Caps() : framework::DeviceCaps{0, 0, 0};
  width_ = Clamp16(caps.width);
  height_ = Clamp16(caps.height);
  dotsPerInch_ = Clamp16(caps.dotsPerInch);
  return dotsPerInch_;
}

void DrawingDevice::Detach() { dc_ = nullptr; }

ImageStatus DrawingDevice::BeginDraw(const ShortRect& area) {
  clip_ = area;
  return GetTarget().Begin(dc_, area);
}

ImageStatus DrawingDevice::EndDraw() {
  GetTarget().End();
  return kStatusOk;
}

ImageStatus DrawingDevice::DrawImage(const ShortRect& destination, Image& image,
                                     ProgressScope* progress) {
  ImageStatus status = BeginDraw(destination);
  if (status != kStatusOk)
    return status;
  status = DrawImageRect(destination, image, image.Bounds(), progress);
  const ImageStatus ended = EndDraw();
  return status != kStatusOk ? status : ended;
}

bool DrawingDevice::MapToTarget(const ShortRect& destination, const ShortRect& source,
                                ShortRect& target, ShortRect& cutSource) const {
  ShortRect visible = destination;
  if (!visible.IntersectWith(clip_))
    return false;
  cutSource = source;
  if (visible != destination) {
    const int32_t width = destination.right - destination.left;
    const int32_t height = destination.bottom - destination.top;
    const int32_t sourceWidth = source.right - source.left;
    const int32_t sourceHeight = source.bottom - source.top;
    if (sourceWidth > 0 && sourceHeight > 0 &&
        !(CutSpan(visible.left - destination.left, visible.right - destination.left, width,
                  source.left, sourceWidth, cutSource.left, cutSource.right) &&
          CutSpan(visible.top - destination.top, visible.bottom - destination.top, height,
                  source.top, sourceHeight, cutSource.top, cutSource.bottom)))
      return false;
  }
  target = visible;
  target.Offset(static_cast<int16_t>(-clip_.left), static_cast<int16_t>(-clip_.top));
  return true;
}

ImageStatus DrawingDevice::DrawImageRect(const ShortRect& destination, Image& image,
                                         const ShortRect& source, ProgressScope* progress) {
  ShortRect target;
  ShortRect cutSource;
  if (!MapToTarget(destination, source, target, cutSource))
    return kStatusOk;
  return CopyImageRect(GetTarget(), target, image, cutSource, imagecore::ColorBits(image.Format()),
                       false, progress, scale_);
}

void DrawingDevice::SetMasked(bool) {}

void DrawingDevice::DrawText(const TextString&, const ShortRect&, int32_t, int32_t) {}

void DrawingDevice::DrawTextBlock(const TextString&, const ShortRect&, int32_t, int32_t, int32_t) {
}
