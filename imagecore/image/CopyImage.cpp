/*
 * Copies pixels between images that may differ in size, type or palette, by wrapping them in views
 * until a plain band copy will do. CopyImageRect crops either side, CopyImage scales the source to
 * the destination's size, and CopyChannels converts the colour; each then calls on with the view
 * in place of the image. CopyImageBands at the end moves the pixels through one tile-sized buffer.
 * The views live on the stack of the call that made them, so they last just as long as the nested
 * copy.
 */
#include "imagecore/image/CopyImage.h"

#include <algorithm>
#include <bit>

#include "imagecore/image/CropView.h"
#include "imagecore/base/Progress.h"
#include "imagecore/pixels/StandardPalettes.h"

using imagecore::ColorBits;

namespace {

// Channels a copy carries: the colour channels and the mask.
constexpr PixelFormat kCopiedChannels = 0x8F;

// A missing palette on either side counts as a difference, which leaves it to
// ConvertedView::Attach to accept or refuse the pair.
bool NeedsConversion(const Image& destination, const Image& source) {
  if (destination.Type() != source.Type())
    return true;
  const Palette* a = destination.GetPalette();
  const Palette* b = source.GetPalette();
  return destination.Type() == kImagePalette && (!a || !b || *a != *b);
}

// The ordered dither assumes the colour-cube layout; other palettes take the
// nearest colour.
int32_t DitherFor(const Image& destination, int32_t dither) {
  if (destination.Type() != kImagePalette || dither == kDitherNone || dither == kDitherDiffusion)
    return dither;
  const Palette* palette = destination.GetPalette();
  return palette && IsWebCubePalette(*palette) ? dither : kDitherNone;
}

struct CopyPlan {
  bool mask;
  bool colourGroup;     // the colour channels move together
  PixelFormat singles;  // else one phase for each of these channels
  int phases;
};

CopyPlan Plan(const Image& source, PixelFormat format) {
  CopyPlan plan;
  plan.mask = format & kFormatMask;
  const PixelFormat colour = ColorBits(format);
  // The group needs exactly the source's colour bits. Asking for 0x05 of a source with 0x07 gives
  // two single phases, for bits 1 and 4, and a mask would make it three.
  plan.colourGroup = colour != 0 && colour == ColorBits(source.Format());
  plan.singles = plan.colourGroup ? 0 : colour;
  plan.phases = (plan.mask ? 1 : 0) + (plan.colourGroup ? 1 : 0) + std::popcount(plan.singles);
  return plan;
}

// Runs one phase of a copy in a scope opened at `phase` of the copy's own
// scope, so the phase reports within its share of the copy.
template <typename Phase>
ImageStatus RunPhase(ProgressScope* progress, int phase, Phase&& copy) {
  if (!progress)
    return copy(nullptr);
  // The position is set before the nested scope opens on the same sink, so that the scope falls
  // into this phase's share. It closes again when the phase returns.
  progress->SetPosition(phase);
  ProgressScope nested(progress->Sink());
  return copy(&nested);
}

// Copies the planned channels of two images of the same size, one phase of
// the scope's range 0..phases each.
ImageStatus CopyChannels(Image& destination, Image& source, PixelFormat format, bool blend,
                         ProgressScope* progress, int32_t dither) {
  const CopyPlan plan = Plan(source, format);
  if (progress)
    progress->SetRange(0, plan.phases);
  int phase = 0;
  auto moveBands = [&](PixelFormat channels, bool blendChannels) {
    return RunPhase(progress, phase++, [&](ProgressScope* nested) {
      return CopyImageBands(destination, channels, source, channels, blendChannels, nested);
    });
  };
  ImageStatus status = kStatusOk;
  // The mask is stored as it is, even when the colour is to be blended.
  if (plan.mask)
    status = moveBands(kFormatMask, false);
  if (status == kStatusOk && plan.colourGroup) {
    if (NeedsConversion(destination, source)) {
      ConvertedView view;
      status = view.Attach(source, destination.Type(), destination.GetPalette(),
                           DitherFor(destination, dither));
      if (status == kStatusOk)
        status = RunPhase(progress, phase++, [&](ProgressScope* nested) {
          // The view has the destination's type and a copy of its palette, so NeedsConversion is
          // false in this inner call and the recursion ends there.
          return CopyChannels(destination, view, ColorBits(view.Format()), blend, nested, dither);
        });
    } else {
      status = moveBands(ColorBits(format), blend);
    }
  }
  // Single channels move without type conversion, lowest bit first, and the first failure ends the
  // loop.
  for (PixelFormat bit = 1; status == kStatusOk && bit < kFormatMask; bit <<= 1)
    if (plan.singles & bit)
      status = moveBands(bit, blend);
  if (status == kStatusOk && progress)
    progress->Finish();
  return status;
}

}  // namespace

ImageStatus CopyImage(Image& destination, Image& source, PixelFormat format, bool blend,
                      ProgressScope* progress, int32_t scaleMethod, int32_t dither) {
  if (source.Width() < 1 || source.Height() < 1 || destination.Width() < 1 ||
      destination.Height() < 1)
    return kStatusBadArgument;
  // The recursion relies on the view reporting exactly the destination's size; the inner call then
  // skips this branch.
  if (source.Width() != destination.Width() || source.Height() != destination.Height()) {
    ScaledView view;
    const ImageStatus status =
        view.AttachScaled(source, destination.Width(), destination.Height(), scaleMethod);
    if (status != kStatusOk)
      return status;
    return CopyImage(destination, view, format, blend, progress, scaleMethod, dither);
  }
  // Keeps the source's colour bits whatever the destination has, since the colour may be
  // converted, but the mask only if both have one: source 0x87 with destination 0x07 gives 0x07,
  // with destination 0x81 it gives 0x87.
  if (format == 0)
    format = source.Format() & (destination.Format() | 0x0F);
  // When no bit is left, nothing is copied and the answer is kStatusOk.
  format &= kCopiedChannels;
  return CopyChannels(destination, source, format, blend, progress, dither);
}

ImageStatus CopyImageRect(Image& destination, const ShortRect& destinationRect, Image& source,
                          const ShortRect& sourceRect, PixelFormat format, bool blend,
                          ProgressScope* progress, int32_t scaleMethod, int32_t dither) {
  // Each crop is passed on with its own bounds, so the matching test succeeds next time: first the
  // source is settled, then the destination, then CopyImage takes over and scales if the two sizes
  // differ.
  if (!(sourceRect == source.Bounds())) {
    CropView crop;
    const ImageStatus status = crop.Attach(source, sourceRect);
    if (status != kStatusOk)
      return status;
    return CopyImageRect(destination, destinationRect, crop, crop.Bounds(), format, blend, progress,
                         scaleMethod, dither);
  }
  if (destinationRect == destination.Bounds())
    return CopyImage(destination, source, format, blend, progress, scaleMethod, dither);
  CropView crop;
  const ImageStatus status = crop.Attach(destination, destinationRect);
  if (status != kStatusOk)
    return status;
  return CopyImageRect(crop, crop.Bounds(), source, sourceRect, format, blend, progress,
                       scaleMethod, dither);
}

ImageStatus CopyImageBands(Image& destination, PixelFormat destinationFormat, Image& source,
                           PixelFormat sourceFormat, bool blend, ProgressScope* progress) {
  const int pixelBytes = ChannelCount(sourceFormat);
  const int width = source.Width();
  const int height = source.Height();
  // The two formats may name different channels as long as the pixel size agrees, because the
  // bytes are handed over unchanged.
  if (pixelBytes != ChannelCount(destinationFormat) || pixelBytes == 0 ||
      width != destination.Width() || height != destination.Height())
    return kStatusBadArgument;
  // std::clamp needs an upper bound not below 1, so both images must be at least one pixel in each
  // direction; CopyImage checks this for its callers.
  const int bandWidth = std::clamp<int>(source.TileWidth(), 1, width);
  const int bandHeight = std::clamp<int>(source.TileHeight(), 1, height);
  auto buffer = imagecore::AllocateBytes(int64_t{bandHeight} *
                                         imagecore::PadTo4(int64_t{bandWidth} * pixelBytes));
  if (!buffer)
    return kStatusNoMemory;
  if (progress)
    progress->SetRange(0, height);
  for (int top = 0; top < height; top += bandHeight) {
    const int bottom = std::min(top + bandHeight, height);
    if (progress)
      progress->SetPosition(top);
    for (int left = 0; left < width; left += bandWidth) {
      const int right = std::min(left + bandWidth, width);
      // The stride follows the piece, not the buffer: 600 pixels in tiles of 250 give pieces of
      // 250, 250 and 100, which at three bytes a pixel take 752, 752 and 300 bytes a row.
      const auto stride =
          static_cast<int32_t>(imagecore::PadTo4(int64_t{right - left} * pixelBytes));
      const ShortRect band(static_cast<int16_t>(left), static_cast<int16_t>(top),
                           static_cast<int16_t>(right), static_cast<int16_t>(bottom));
      ImageStatus status = source.ReadRect(buffer.get(), stride, band, sourceFormat, 1);
      if (status == kStatusOk)
        status = destination.WriteRect(buffer.get(), stride, band, destinationFormat, 1, blend);
      if (status != kStatusOk)
        return status;
      // Checked after each piece, so a cancelled copy leaves the pieces already written in the
      // destination.
      if (progress && progress->IsCancelled())
        return kStatusCancelled;
    }
  }
  if (progress)
    progress->Finish();
  return kStatusOk;
}
