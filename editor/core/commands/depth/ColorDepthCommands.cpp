/*
 * Converts a picture by attaching a view of the wanted type to the source and copying that view
 * whole into the destination. The plain commands differ only in the type they pass on. The palette
 * commands first have a subclass make a palette, keep it in palette_ and then go through the same
 * Convert.
 */
#include "editor/core/commands/depth/ColorDepthCommands.h"

#include "imagecore/image/ConvertedView.h"
#include "imagecore/pixels/MedianCut.h"
#include "imagecore/pixels/StandardPalettes.h"

ColorDepthCommand::ColorDepthCommand(ImageType type) : type_(type) {
  flags_ = 0x1655;
  progressTextId_ = 34009;
}

bool ColorDepthCommand::IsEnabled(Image* workingImage, bool) {
  return workingImage && workingImage->Type() != type_;
}

ImageStatus ColorDepthCommand::Convert(Image& source, Image& destination, ImageType type, const Palette* palette) {
  // Small palettes count as few colours: 16 entries give no dithering, 17 or 256 give diffusion. A
  // palette type without a palette falls to diffusion too.
  const bool fewColours = type == kImageBilevel || (type == kImagePalette && palette && palette->Count() <= 16);
  ConvertedView view;
  if (const ImageStatus status = view.Attach(source, type, palette, fewColours ? kDitherNone : kDitherDiffusion))
    return status;
  return CopyWholeView(view, destination);
}

ImageStatus ColorDepthCommand::Apply(Image* source, ShortRect*, Image* destination, ShortRect*) {
  if (!source || !destination)
    return kStatusBadArgument;
  return Convert(*source, *destination, type_, nullptr);
}

bool PaletteDepthCommand::IsEnabled(Image* workingImage, bool) {
  if (!workingImage)
    return false;
  const Palette* palette = workingImage->GetPalette();
  // A palette picture stays eligible while its palette is of another kind, so a change of palette
  // alone can be run.
  return workingImage->Type() != kImagePalette || !palette || !IsPaletteOfKind(*palette);
}

ImageStatus PaletteDepthCommand::Apply(Image* source, ShortRect*, Image* destination, ShortRect*) {
  if (!source || !destination)
    return kStatusBadArgument;
  // The last run's palette goes first, so LastPalette() cannot return it after MakePalette fails.
  palette_.reset();
  if (const ImageStatus status = MakePalette(*source, palette_))
    return status;
  return Convert(*source, *destination, kImagePalette, palette_.get());
}

namespace {
ImageStatus Standard(int32_t kind, std::unique_ptr<Palette>& palette) {
  palette = imagecore::StandardPalette(kind);
  return palette ? kStatusOk : kStatusNoMemory;
}
}  // namespace

bool SystemPaletteCommand::IsPaletteOfKind(const Palette& palette) const { return IsWebCubePalette(palette); }

ImageStatus SystemPaletteCommand::MakePalette(Image&, std::unique_ptr<Palette>& palette) {
  return Standard(kCubePalette, palette);
}

bool CustomPaletteCommand::IsPaletteOfKind(const Palette& palette) const { return IsCustomPalette(palette); }

ImageStatus CustomPaletteCommand::MakePalette(Image& source, std::unique_ptr<Palette>& palette) {
  Palette* made = nullptr;
  const ImageStatus status = BuildMedianCutPalette(&made, source, 256);
  // Takes ownership before the status is looked at, so whatever was handed back is freed even on
  // failure.
  palette.reset(made);
  return status;
}

bool SixteenColorCommand::IsPaletteOfKind(const Palette& palette) const { return IsVgaPalette(palette); }

ImageStatus SixteenColorCommand::MakePalette(Image&, std::unique_ptr<Palette>& palette) {
  return Standard(kVgaPalette, palette);
}
