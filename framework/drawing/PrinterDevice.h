#pragma once
// The device of a print job: rows go to the printer, which stretches them
// from the image's own resolution to its own; it also runs the job's calls
// and draws text captions in "Arial".

#include <string>

#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/DrawingDevice.h"

// The target of a printer: grey rows for a printer of at most 8 bits and two
// colours, RGB rows for others. Its Image resolution is the resolution the
// rows are drawn at (150 until set); the printer stretches them to its own.
class PrinterTarget : public DeviceTarget {
 public:
  PrinterTarget();
  ImageStatus Begin(framework::DeviceContext* dc, const ShortRect& rect) override;
  void End() override;

 protected:
  // The rectangle at its place, scaled from the target's resolution to the printer's.
  framework::DeviceRect Place(const ShortRect& rect) const override;

 private:
  int32_t printerDotsPerInch_ = 0;
};

// Alignments of PrinterDevice::DrawText and the horizontal alignment of
// DrawTextBlock.
inline constexpr int32_t kTextLeft = 0;
inline constexpr int32_t kTextCentre = 1;
inline constexpr int32_t kTextRight = 2;
// Vertical placements of DrawTextBlock; any other value keeps the block at the top.
inline constexpr int32_t kBlockCentre = 4;
inline constexpr int32_t kBlockBottom = 5;

class PrinterDevice : public DrawingDevice {
 public:
  PrinterDevice() = default;

  // The base Attach; the target draws at the printer's resolution.
  int16_t Attach(framework::DeviceContext* dc) override;
  DeviceTarget& GetTarget() override { return target_; }
  // Draws the image at its own pixel count and lets the printer stretch it
  // into the destination; the device's resolution, size and target
  // resolution are its own again afterwards. An image the printer cannot
  // stretch that way (no whole resolution fills the destination's width, a
  // resolution below 1 or beyond 16 bits, a destination beyond 16 bits) is
  // scaled in memory instead.
  ImageStatus DrawImage(const ShortRect& destination, Image& image,
                        ProgressScope* progress) override;
  // One line fitted to the rectangle's width, at its top, aligned by kTextLeft,
  // kTextCentre or kTextRight. Without a font nothing is drawn.
  void DrawText(const TextString& text, const ShortRect& rect, int32_t pointSize,
                int32_t alignment) override;
  // Words wrapped to the rectangle's width, lines aligned horizontally; the
  // block sits at the top, or at the bottom (kBlockBottom) or centred
  // (kBlockCentre) in the rectangle.
  void DrawTextBlock(const TextString& text, const ShortRect& rect, int32_t pointSize,
                     int32_t horizontal, int32_t vertical) override;
  // The text shortened to the width: while too wide, its last two characters
  // give way to the ellipsis "…", until it fits or only the ellipsis is left.
  // The text unchanged when no font can be made.
  TextString& FitText(TextString& out, const TextString& text, int32_t width, int32_t pointSize);

  // The document's name, or the application's caption for null or empty.
  bool StartDoc(const TextString* name);
  bool StartPage();
  bool EndPage();
  // Abandons the job when `abort` is set.
  bool EndDoc(bool abort);

 private:
  // The resolution at which the image's width fills the destination, and
  // the destination at that resolution; false when there is none.
  bool ImageResolution(const ShortRect& destination, const Image& image, int32_t& resolution,
                       ShortRect& scaled) const;
  framework::FontSpec Font(int32_t pointSize) const;
  // Shortens the text in place; false when no font can be made.
  bool Fit(const framework::FontSpec& font, std::string& text, int32_t width);

  PrinterTarget target_;
};
