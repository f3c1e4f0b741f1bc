#pragma once
// Conversions of the picture to another colour depth: bilevel, grey, RGB,
// and 256 or 16 colours of a palette made for the run.

#include <memory>

#include "editor/core/commands/CommandParams.h"
#include "imagecore/pixels/Palette.h"

class ColorDepthCommand : public CommandWithoutParams {
 public:
  // Enabled for a picture of another type.
  bool IsEnabled(Image* workingImage, bool floatingSelection) override;
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;

  // Makes the destination the source in `type` (with the palette for the
  // palette type): threshold or nearest colours toward bilevel and palettes
  // of up to 16 colours, error diffusion otherwise.
  ImageStatus Convert(Image& source, Image& destination, ImageType type, const Palette* palette);

 protected:
  explicit ColorDepthCommand(ImageType type);

  ImageType type_;
};

class BilevelCommand : public ColorDepthCommand {
 public:
  BilevelCommand() : ColorDepthCommand(kImageBilevel) {}
};

class GrayCommand : public ColorDepthCommand {
 public:
  GrayCommand() : ColorDepthCommand(kImageGrey) {}
};

class RgbCommand : public ColorDepthCommand {
 public:
  RgbCommand() : ColorDepthCommand(kImageRgb) {}
};

// Conversions to a palette the command makes for each run and keeps.
class PaletteDepthCommand : public ColorDepthCommand {
 public:
  // Enabled unless the picture already has a palette of this kind.
  bool IsEnabled(Image* workingImage, bool floatingSelection) override;
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;
  const Palette* LastPalette() const { return palette_.get(); }

 protected:
  PaletteDepthCommand() : ColorDepthCommand(kImagePalette) {}
  virtual bool IsPaletteOfKind(const Palette& palette) const = 0;
  // A status, and the palette in `palette` on success.
  virtual ImageStatus MakePalette(Image& source, std::unique_ptr<Palette>& palette) = 0;

  std::unique_ptr<Palette> palette_;
};

// The 6 x 6 x 6 colour cube and ten greys.
class SystemPaletteCommand : public PaletteDepthCommand {
 protected:
  bool IsPaletteOfKind(const Palette& palette) const override;
  ImageStatus MakePalette(Image& source, std::unique_ptr<Palette>& palette) override;
};

// 256 colours chosen for the picture by median cut.
class CustomPaletteCommand : public PaletteDepthCommand {
 protected:
  bool IsPaletteOfKind(const Palette& palette) const override;
  ImageStatus MakePalette(Image& source, std::unique_ptr<Palette>& palette) override;
};

// The 16 VGA colours.
class SixteenColorCommand : public PaletteDepthCommand {
 protected:
  bool IsPaletteOfKind(const Palette& palette) const override;
  ImageStatus MakePalette(Image& source, std::unique_ptr<Palette>& palette) override;
};
