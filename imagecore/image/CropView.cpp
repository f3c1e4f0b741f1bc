/*
 * Shows a rectangle of another image under coordinates that start at zero, by adding the crop's
 * corner to each rectangle and handing the call to the source. Attach has to succeed first: it
 * sets the delegate, the crop and the size that later calls rely on, and Release takes the
 * delegate away so that reads and writes fail again.
 */
#include "imagecore/image/CropView.h"

CropView::~CropView() {
  Release();
}

void CropView::Release() {
  delegate_ = nullptr;
  crop_ = ShortRect();
}

ImageStatus CropView::Attach(Image& source, const ShortRect& crop) {
  Release();
  // Sides are measured as int before they are narrowed: a crop from -20000 to 20000 is 40000 wide
  // and would not fit width_.
  if (crop.IsEmpty() || crop.right - crop.left > INT16_MAX || crop.bottom - crop.top > INT16_MAX)
    return kStatusBadArgument;
  const ImageStatus status = CopyAttributes(source);
  if (status != kStatusOk)
    return status;
  delegate_ = &source;
  crop_ = crop;
  width_ = static_cast<int16_t>(crop.right - crop.left);
  height_ = static_cast<int16_t>(crop.bottom - crop.top);
  return kStatusOk;
}

ImageStatus CropView::ReadRect(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                               PixelFormat format, int) {
  if (!delegate_)
    return SetError(kErrorUnsupported);
  // With the crop at left 100, a rectangle starting at 5 is read from 105; a sum outside 16 bits
  // is refused, not wrapped.
  ShortRect moved;
  if (!imagecore::MakeShortRect(rect.left + crop_.left, rect.top + crop_.top,
                                rect.right + crop_.left, rect.bottom + crop_.top, moved))
    return kStatusBadArgument;
  return delegate_->ReadRect(buffer, stride, moved, format, 1);
}

ImageStatus CropView::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                               PixelFormat format, int) {
  return ReadRect(buffer, stride, rect, format, 1);
}

ImageStatus CropView::WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                PixelFormat format, int) {
  if (!delegate_)
    return SetError(kErrorUnsupported);
  // Inside the view means inside the crop.
  ShortRect moved;
  if (!imagecore::RowsArgumentsValid(*this, buffer, stride, rect, format ? format : format_) ||
      !imagecore::MakeShortRect(rect.left + crop_.left, rect.top + crop_.top,
                                rect.right + crop_.left, rect.bottom + crop_.top, moved))
    return kStatusBadArgument;
  return delegate_->WriteRect(buffer, stride, moved, format, 1, false);
}
