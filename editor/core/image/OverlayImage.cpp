#include "editor/core/image/OverlayImage.h"

#include <cstring>

#include "imagecore/pixels/RowOps.h"

namespace {

// Copies `count` packed bits from the start of `source` to `target` from bit
// `offset` on.
void PlaceBits(uint8_t* target, int offset, const uint8_t* source, int count) {
  for (int i = 0; i < count; ++i) {
    const int to = offset + i;
    const auto bit = static_cast<uint8_t>(0x80 >> (to % 8));
    if (source[i / 8] & (0x80 >> (i % 8)))
      target[to / 8] |= bit;
    else
      target[to / 8] &= static_cast<uint8_t>(~bit);
  }
}

}  // namespace

OverlayImage::~OverlayImage() { Release(); }

Image* OverlayImage::Clone() { return nullptr; }

void OverlayImage::Release() {
  converter_.Release();
  delegate_ = nullptr;
  overlay_ = nullptr;
  overlayRect_ = ShortRect();
}

ImageStatus OverlayImage::WriteRect(uint8_t*, int32_t, const ShortRect&, PixelFormat, int, bool) {
  return SetError(kErrorUnsupported);
}

ImageStatus OverlayImage::WriteRows(uint8_t*, int32_t, const ShortRect&, PixelFormat, int) {
  return SetError(kErrorUnsupported);
}

ImageStatus OverlayImage::SetImages(Image& base, Image& overlay, int16_t x, int16_t y) {
  Release();
  ShortRect placed;
  if (!imagecore::MakeShortRect(x, y, x + overlay.Width(), y + overlay.Height(), placed))
    return kStatusBadArgument;
  overlay_ = &overlay;
  if (overlay.Type() != base.Type()) {
    if (const ImageStatus status = converter_.Attach(overlay, base.Type(), base.GetPalette(), kDitherNone)) {
      Release();
      return status;
    }
    overlay_ = &converter_;
  }
  if (const ImageStatus status = CopyAttributes(base)) {
    Release();
    return status;
  }
  delegate_ = &base;
  overlayRect_ = placed;
  return kStatusOk;
}

ImageStatus OverlayImage::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                                   int) {
  if (!delegate_)
    return SetError(kErrorUnsupported);
  if (format == 0)
    format = format_;
  // The base under the whole rectangle; the overlay's part is then laid on.
  ImageStatus status = delegate_->ReadRows(buffer, stride, rect, format, 1);
  ShortRect inside;
  if (status != kStatusOk || (format & kFormatMask) || !inside.Intersect(rect, overlayRect_))
    return status;

  const int count = inside.right - inside.left;
  const int64_t pixelBytes = imagecore::RowBytes(type_, count, format);
  auto work = imagecore::AllocateBytes(imagecore::PadTo4(count) + 2 * pixelBytes);
  if (!work)
    return kStatusNoMemory;
  const bool bits = type_ == kImageBilevel;
  const int offset = inside.left - rect.left;
  for (int16_t y = inside.top; y < inside.bottom && status == kStatusOk; ++y) {
    uint8_t* row = buffer + int64_t{y - rect.top} * stride;
    if (!bits)
      row += offset * ChannelCount(format);
    const ShortRect span(inside.left, y, inside.right, static_cast<int16_t>(y + 1));
    status = ComposeRow(row, bits ? offset : 0, span, format, work.get());
  }
  return status;
}

ImageStatus OverlayImage::ComposeRow(uint8_t* row, int bitOffset, const ShortRect& span, PixelFormat format,
                                     uint8_t* work) {
  const int count = span.right - span.left;
  const auto pixelBytes = static_cast<int32_t>(imagecore::RowBytes(type_, count, format));
  uint8_t* mask = work;
  uint8_t* pixels = work + imagecore::PadTo4(count);
  uint8_t* under = pixels + pixelBytes;
  ShortRect there = span;
  there.Offset(static_cast<int16_t>(-overlayRect_.left), static_cast<int16_t>(-overlayRect_.top));
  const bool bits = type_ == kImageBilevel;
  const bool masked = overlay_->Format() & kFormatMask;
  if (!bits && !masked)
    return overlay_->ReadRect(row, pixelBytes, there, format, 1);

  ImageStatus status = overlay_->ReadRect(pixels, pixelBytes, there, format, 1);
  if (status == kStatusOk && masked)
    status = overlay_->ReadRect(mask, static_cast<int32_t>(imagecore::PadTo4(count)), there, kFormatMask, 1);
  if (status != kStatusOk)
    return status;
  if (type_ == kImagePalette && ChannelCount(format) == 1) {
    // A mix of two indexes is a third colour: the more covering side wins.
    for (int i = 0; i < count; ++i)
      if (mask[i] >= 128)
        row[i] = pixels[i];
    return kStatusOk;
  }
  if (!bits) {
    BlendRowThroughMask(row, pixels, mask, count, format, 1);
    return kStatusOk;
  }
  // Bits start at any bit of the row: they are composed aligned, then placed.
  if (masked) {
    if ((status = delegate_->ReadRect(under, pixelBytes, span, format, 1)) != kStatusOk)
      return status;
    CopyBitsThroughMask(under, pixels, mask, count, format, true);
    pixels = under;
  }
  PlaceBits(row, bitOffset, pixels, count);
  return kStatusOk;
}
