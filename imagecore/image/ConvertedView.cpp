/*
 * Converts rectangles of pixels between a caller's layout and that of a borrowed source image.
 * Attach picks the converters; from then on a null forward_ means that reads and writes go
 * straight to the source. Otherwise Transfer sends colour through a temporary block in the
 * source's layout, and the mask through its own path, which repacks bits and bytes when one side
 * is bilevel. AdaptedView stacks such views: a request enters at back_, passes through inner_ and
 * adapter_ and so reaches the source. A failed attach releases what was built, and delegate_ is
 * set last.
 */
#include "imagecore/image/ConvertedView.h"

#include <algorithm>
#include <new>

using imagecore::AllocateBytes;
using imagecore::ColorBits;
using imagecore::RowBytes;

namespace {

// Channel bits of a view of `type` over a source of format `f`; the mask bit
// stays as it is.
PixelFormat ViewFormat(ImageType type, PixelFormat f) {
  // Surplus colour bits are cleared before the wanted ones are set, because the source may have
  // more channels than the view: 0x8F loses 0x08 for kImageRgb and leaves 0x87. A type not listed
  // keeps the source's format.
  switch (type) {
    case kImageBilevel:
    case kImageGrey:
    case kImagePalette:
      return (f & ~0x0Eu) | kFormatOneChannel;
    case kImageRgb:
    case kImageBgr:
    case kImageHsv:
    case kImageYcbcr:
      return (f & ~0x08u) | kFormatThreeChannels;
    case kImageFourChannel:
      return f | kFormatFourChannels;
  }
  return f;
}

// Rows of one byte a pixel hold a row of packed bits as well.
int64_t BlockStride(const Image& image, int width, PixelFormat format) {
  // TransferColour reuses its colour block for one mask byte a pixel at a stride of `width`, so a
  // row may not be shorter than that. A bilevel row of 100 pixels packs into far fewer bytes, and
  // then the 100 wins.
  return std::max<int64_t>(RowBytes(image.Type(), width, format), width);
}

}  // namespace

// A virtual call made in a destructor stops at this class, so it is this Release that runs, even
// for a derived object.
ConvertedView::~ConvertedView() {
  Release();
}

void ConvertedView::Release() {
  forward_.reset();
  backward_.reset();
  bitsToBytes_.reset();
  bytesToBits_.reset();
  palette_.reset();
  delegate_ = nullptr;
}

ImageStatus ConvertedView::Attach(Image& source, ImageType type, const Palette* palette,
                                  int32_t dither) {
  // `palette` must not be this view's own copy, which is dropped here before SetPaletteCopy could
  // read it.
  Release();
  if (type == kImagePalette && !palette)
    return SetError(kErrorNoMemory);
  ImageStatus status = CopyAttributes(source);
  if (status == kStatusOk && type == kImagePalette && !SetPaletteCopy(palette))
    status = kStatusNoMemory;
  const Palette* sourcePalette = source.GetPalette();
  // Two palette images still need converting when their palettes differ, since the same index
  // would then show another colour.
  const bool converts = type != source.Type() ||
                        (type == kImagePalette && (!sourcePalette || *sourcePalette != *palette));
  // Each converter is made only while the ones before it were.
  auto make = [&status](std::unique_ptr<ImageConverter>& out, ImageType from,
                        const Palette* fromPalette, ImageType to, const Palette* toPalette,
                        int32_t option) {
    if (status != kStatusOk)
      return;
    // Starting from kStatusNoMemory, and testing for kStatusOk below, makes a missing converter a
    // failure even when the factory reports no reason.
    ImageStatus refused = kStatusNoMemory;
    out = CreateImageConverter(from, fromPalette, to, toPalette, option, &refused);
    if (!out)
      status = refused != kStatusOk ? refused : kStatusNoMemory;
  };
  if (converts) {
    // The converters keep the view's own copy of the target palette.
    const Palette* targetPalette = type == kImagePalette ? palette_.get() : nullptr;
    // Both directions are made even for a view that will only be read, so a pair that converts one
    // way only is refused as a whole.
    make(forward_, source.Type(), sourcePalette, type, targetPalette, dither);
    make(backward_, type, targetPalette, source.Type(), sourcePalette, dither);
    // The mask is thresholded, never dithered.
    if (type == kImageBilevel || source.Type() == kImageBilevel) {
      make(bytesToBits_, kImageGrey, nullptr, kImageBilevel, nullptr, 0);
      make(bitsToBytes_, kImageBilevel, nullptr, kImageGrey, nullptr, 0);
    }
  }
  // Without this a failed forward_ would stay null and look like a view that needs no conversion.
  if (status != kStatusOk) {
    Release();
    return status;
  }
  delegate_ = &source;
  type_ = type;
  format_ = ViewFormat(type, source.Format());
  return kStatusOk;
}

ImageStatus ConvertedView::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                    PixelFormat format, int) {
  return Transfer(buffer, stride, rect, format, false);
}

ImageStatus ConvertedView::WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                     PixelFormat format, int) {
  return Transfer(buffer, stride, rect, format, true);
}

ImageStatus ConvertedView::Transfer(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                    PixelFormat format, bool write) {
  if (const ImageStatus status = BeginRows(buffer, stride, rect, format); status != kStatusOk)
    return status;
  // Type and palette already match, so any set of channels may pass here, while the converting
  // path below accepts only the mask, the whole colour group, or both.
  if (!forward_)
    return write ? delegate_->WriteRect(buffer, stride, rect, format, 1, false)
                 : delegate_->ReadRect(buffer, stride, rect, format, 1);
  if (!ColorBits(format)) {
    if (format != kFormatMask)
      return kStatusBadArgument;
    return write ? WriteMask(buffer, stride, rect) : ReadMask(buffer, stride, rect);
  }
  // Colour in the view's channels, with the mask byte first when asked.
  if (ColorBits(format) != ColorBits(format_) || ((format & kFormatMask) && type_ == kImageBilevel))
    return kStatusBadArgument;
  return TransferColour(buffer, stride, rect, format, write);
}

ImageStatus ConvertedView::TransferColour(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                          PixelFormat format, bool write) {
  const int width = rect.right - rect.left;
  const int rows = rect.bottom - rect.top;
  const PixelFormat sourceColor = ColorBits(delegate_->Format());
  const auto blockStride = static_cast<int32_t>(BlockStride(*delegate_, width, sourceColor));
  auto block = AllocateBytes(int64_t{rows} * blockStride);
  if (!block)
    return kStatusNoMemory;
  const bool withMask = format & kFormatMask;
  // The mask byte leads each pixel, so colour starts one byte in while the step still spans the
  // whole pixel. With a mask and three colours the step is 4: mask at byte 0, colours at 1 to 3.
  uint8_t* colour = buffer + (withMask ? 1 : 0);
  const int step = ChannelCount(format);
  const int sourceStep = ChannelCount(sourceColor);
  // The mask byte of each of the caller's pixels, to or from a block of bytes.
  auto maskBytes = [&](bool gather) {
    for (int r = 0; r < rows; ++r)
      for (int x = 0; x < width; ++x) {
        // With a stride of 16 and a step of 4, pixel 2 of row 1 has its mask at byte 16 + 8 = 24
        // here and at byte width + 2 in the block.
        uint8_t& caller = buffer[int64_t{r} * stride + int64_t{x} * step];
        uint8_t& own = block[int64_t{r} * width + x];
        gather ? own = caller : caller = own;
      }
  };

  ImageStatus status;
  if (write) {
    status = backward_->Convert(colour, block.get(), rows, width, rect.top, rect.left, stride,
                                blockStride, step, sourceStep);
    if (status == kStatusOk)
      status = delegate_->WriteRect(block.get(), blockStride, rect, sourceColor, 1, false);
    if (status != kStatusOk || !withMask)
      return status;
    // The block's colour has been written out by now, so it can take the gathered mask. If
    // WriteMask then fails, the source keeps the new colour with its old mask.
    maskBytes(true);
    return WriteMask(block.get(), width, rect);
  }
  status = delegate_->ReadRect(block.get(), blockStride, rect, sourceColor, 1);
  if (status == kStatusOk)
    status = forward_->Convert(block.get(), colour, rows, width, rect.top, rect.left, blockStride,
                               stride, sourceStep, step);
  if (status != kStatusOk || !withMask)
    return status;
  // This overwrites the block, so it has to come after forward_ has converted the colour out of
  // it.
  status = ReadMask(block.get(), width, rect);
  if (status == kStatusOk)
    maskBytes(false);
  return status;
}

ImageStatus ConvertedView::ReadMask(uint8_t* buffer, int32_t stride, const ShortRect& rect) {
  // The mask converters exist only when exactly one side is bilevel; in the other cases both sides
  // store the mask alike.
  if (!bytesToBits_)
    return delegate_->ReadRect(buffer, stride, rect, kFormatMask, 1);
  const int width = rect.right - rect.left;
  const int rows = rect.bottom - rect.top;
  auto block = AllocateBytes(int64_t{rows} * width);
  if (!block)
    return kStatusNoMemory;
  const ImageStatus status = delegate_->ReadRect(block.get(), width, rect, kFormatMask, 1);
  if (status != kStatusOk)
    return status;
  // A bilevel view has a source with mask bytes, which are packed; otherwise the source is the
  // bilevel side and its bits are spread to bytes.
  ImageConverter& converter = type_ == kImageBilevel ? *bytesToBits_ : *bitsToBytes_;
  return converter.Convert(block.get(), buffer, rows, width, rect.top, rect.left, width, stride, 1,
                           1);
}

ImageStatus ConvertedView::WriteMask(uint8_t* buffer, int32_t stride, const ShortRect& rect) {
  if (!bytesToBits_)
    return delegate_->WriteRect(buffer, stride, rect, kFormatMask, 1, false);
  const int width = rect.right - rect.left;
  const int rows = rect.bottom - rect.top;
  auto block = AllocateBytes(int64_t{rows} * width);
  if (!block)
    return kStatusNoMemory;
  // The opposite choice to ReadMask, as the pixels now travel from the view to the source.
  ImageConverter& converter = type_ == kImageBilevel ? *bitsToBytes_ : *bytesToBits_;
  const ImageStatus status =
      converter.Convert(buffer, block.get(), rows, width, rect.top, rect.left, stride, width, 1, 1);
  if (status != kStatusOk)
    return status;
  return delegate_->WriteRect(block.get(), width, rect, kFormatMask, 1, false);
}

void AdaptedView::Release() {
  // The chain goes in reverse order of borrowing: back_ reads from inner_, which works on
  // adapter_, so no view is left pointing at a deleted one.
  delegate_ = nullptr;
  back_.reset();
  inner_.reset();
  adapter_.reset();
}

ImageStatus AdaptedView::AttachThroughChain(
    Image& source, ImageType workType, Image* inner,
    const std::function<ImageStatus(Image& adapter)>& attachInner) {
  // Ownership is taken before anything can fail, so `inner` is deleted by Release even when
  // another allocation returns null.
  inner_.reset(inner);
  adapter_.reset(new (std::nothrow) ConvertedView);
  back_.reset(new (std::nothrow) ConvertedView);
  ImageStatus status = kStatusNoMemory;
  if (inner_ && adapter_ && back_) {
    // No palette is handed over, so `workType` cannot be kImagePalette: Attach would refuse it.
    // delegate_ stays unset here; Adopt has to follow before Settled will use the chain.
    status = adapter_->Attach(source, workType, nullptr, kDitherNone);
    if (status == kStatusOk)
      status = attachInner(*adapter_);
    if (status == kStatusOk)
      status = back_->Attach(*inner_, source.Type(), source.GetPalette(), kDitherNone);
  }
  if (status != kStatusOk)
    Release();
  return status;
}

ImageStatus AdaptedView::Adopt(Image& delegate) {
  const ImageStatus status = CopyAttributes(delegate);
  if (status != kStatusOk) {
    Release();
    return status;
  }
  delegate_ = &delegate;
  return kStatusOk;
}

bool AdaptedView::Settled(ImageStatus& status, uint8_t* buffer, int32_t stride,
                          const ShortRect& rect, PixelFormat& format, bool write) {
  if (format == 0)
    format = format_;
  // The order matters: an empty rectangle succeeds even on a detached view, and the chain is used
  // only once Adopt has set delegate_.
  if (rect.IsEmpty())
    status = kStatusOk;
  else if (!delegate_)
    status = SetError(kErrorUnsupported);
  else if (back_)
    status = write ? back_->WriteRect(buffer, stride, rect, format, 1, false)
                   : back_->ReadRect(buffer, stride, rect, format, 1);
  else
    return false;
  return true;
}

ImageStatus AdaptedView::ReadSourceBlock(int32_t x, int32_t y, int32_t width, int32_t height,
                                         PixelFormat format, std::unique_ptr<uint8_t[]>& block,
                                         int32_t& stride, const imagecore::SourceRows& rows) {
  // Only the right and bottom are cut, so x and y must already lie inside the source. At x = 90 in
  // a source 100 wide, a width of 20 becomes 10, and three channels give a stride of 30.
  width = std::min<int32_t>(width, delegate_->Width() - x);
  height = std::min<int32_t>(height, delegate_->Height() - y);
  stride = width * ChannelCount(format);
  block = AllocateBytes(int64_t{height} * stride);
  if (!block)
    return kStatusNoMemory;
  auto read = [&](int32_t top, int32_t bottom) {
    const ShortRect rect(static_cast<int16_t>(x), static_cast<int16_t>(top),
                         static_cast<int16_t>(x + width), static_cast<int16_t>(bottom));
    // Rows land at their distance from y, so skipped runs leave gaps and row positions in the
    // block do not depend on which runs were read.
    return delegate_->ReadRect(block.get() + int64_t(top - y) * stride, stride, rect, format, 1);
  };
  if (!rows.first)
    return read(y, y + height);
  // Overlapping and touching runs are read as one.
  int32_t top = rows.first[0];
  // first[0] is read before `count` is looked at, and the starts must lie within the block's rows.
  // With starts 0, 1, 5, a span of 2, y = 0 and a height of 6, the first two runs merge into rows
  // 0 to 3; 5 is beyond 3, so that part is read, and the last run is cut from 7 to 6.
  int32_t bottom = top;
  for (int32_t j = 0; j < rows.count; ++j) {
    const int32_t first = rows.first[j];
    if (first > bottom) {
      if (const ImageStatus status = read(top, bottom); status != kStatusOk)
        return status;
      top = first;
    }
    bottom = std::max(bottom, std::min(first + rows.span, y + height));
  }
  return read(top, bottom);
}
