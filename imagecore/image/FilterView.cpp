/*
 * Computes filtered pixels on demand: a read fetches the asked rectangle with a margin of half the
 * kernel on each side and passes that block to the filter. Sources that are neither grey nor RGB
 * get a chain of views with a second filter view inside, so the filter itself meets only one or
 * three bytes a pixel. Attach has to succeed before reads, since it sets both the source and the
 * filter.
 */
#include "imagecore/image/FilterView.h"

#include <new>

FilterView::~FilterView() {
  Release();
}

void FilterView::Release() {
  AdaptedView::Release();
  filter_ = nullptr;
}

ImageStatus FilterView::Attach(Image& source, ImageFilter& filter) {
  Release();
  ImageStatus status = kStatusOk;
  // Other types are filtered as grey (bilevel) or RGB and brought back.
  if (source.Type() != kImageGrey && source.Type() != kImageRgb) {
    // The inner view is attached to a grey or RGB adapter, so its own Attach skips this branch and
    // the nesting ends there.
    auto* inner = new (std::nothrow) FilterView;
    status =
        AttachThroughChain(source, source.Type() == kImageBilevel ? kImageGrey : kImageRgb, inner,
                           [&](Image& adapter) { return inner->Attach(adapter, filter); });
    if (status != kStatusOk)
      return status;
  }
  status = Adopt(source);
  if (status == kStatusOk)
    filter_ = &filter;
  return status;
}

ImageStatus FilterView::ReadRect(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                 PixelFormat format, int) {
  ImageStatus status;
  if (Settled(status, buffer, stride, rect, format, false))
    return status;
  // A request without the view's colour channels, such as the mask alone, goes straight to the
  // source.
  if (imagecore::ColorBits(format) != imagecore::ColorBits(format_))
    return delegate_->ReadRect(buffer, stride, rect, format, 1);
  const int16_t kernel = filter_->KernelSize();
  // A kernel of 5 needs 2 more pixels on each side, so a 64 x 64 read fetches 68 x 68.
  const int grow = kernel / 2;
  ShortRect grown;
  if ((format & kFormatMask) || kernel < 1 ||
      !imagecore::BufferHoldsRows(*this, buffer, stride, rect, format) ||
      !imagecore::MakeShortRect(rect.left - grow, rect.top - grow, rect.right + grow,
                                rect.bottom + grow, grown))
    return kStatusBadArgument;

  const int pixelBytes = ChannelCount(format);
  const int32_t blockStride = (grown.right - grown.left) * pixelBytes;
  auto block = imagecore::AllocateBytes(int64_t{grown.bottom - grown.top} * blockStride);
  if (!block)
    return kStatusNoMemory;
  status = ReadRectClipped(block.get(), blockStride, grown, format, 1);
  if (status != kStatusOk)
    return status;
  const int16_t columns = static_cast<int16_t>(rect.right - rect.left);
  const int16_t rows = static_cast<int16_t>(rect.bottom - rect.top);
  // The block starts at the grown corner, half a kernel above and left of the first output pixel,
  // while columns and rows count only the asked pixels.
  const int failed =
      pixelBytes == 1
          ? filter_->FilterGrayRows(buffer, block.get(), columns, rows, stride, blockStride)
          : filter_->FilterRgbRows(buffer, block.get(), columns, rows, stride, blockStride);
  return failed ? kStatusNoMemory : kStatusOk;
}
