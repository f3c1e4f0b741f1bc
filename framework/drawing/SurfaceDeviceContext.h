#pragma once
// The off-screen surface of a view's canvas: RGB pixels of the client area's
// size that all drawing of the view changes, and that the paint handler
// copies to the window (CopyTo). Window contexts under GTK3 have no raster
// operations and show nothing drawn outside a paint event, so inverting
// drawing and raster-operation blocks happen here: every shape first works
// out the pixels it covers and then changes each of them once, so inverting
// the same shape twice restores the surface exactly.
//
// Everything but text works without the window toolkit; text is drawn
// through a wx memory bitmap.

#include <cstdint>
#include <vector>

#include "framework/drawing/DeviceContext.h"

namespace framework {

class SurfaceDeviceContext : public DeviceContext {
 public:
  SurfaceDeviceContext() = default;

  // A new size (0 to 32767 each way) with every pixel white. False, and an
  // empty surface, for a size out of range or when memory is short.
  bool Resize(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void SetDotsPerInch(int32_t dotsPerInch) { dotsPerInch_ = dotsPerInch; }

  // A pixel of the surface; black outside it.
  DeviceColour Pixel(int32_t x, int32_t y) const;
  // The rows, 3 x Width() bytes each, red first.
  const uint8_t* Pixels() const { return pixels_.data(); }
  int32_t Stride() const { return width_ * 3; }

  // Hands the area (cut to the surface, not to the clip) to another device
  // in one call, at the same place: the paint handler's copy to the window.
  void CopyTo(DeviceContext& target, const DeviceRect& area) const;

  DeviceCaps Caps() const override;
  void DrawRows(const PixelRows& rows, const DeviceRect& destination) override;
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const DevicePen& pen,
                RasterMode mode) override;
  void DrawRectangle(const DeviceRect& rect, const DevicePen& pen, const DeviceBrush& brush,
                     RasterMode mode) override;
  void DrawEllipse(const DeviceRect& rect, const DevicePen& pen, const DeviceBrush& brush,
                   RasterMode mode) override;
  void FrameRect(const DeviceRect& rect, const DeviceBrush& brush, RasterMode mode) override;
  void DrawBitBlock(const BitBlock& block, int32_t x, int32_t y, BlockOp op,
                    const BrushPattern* pattern) override;
  void SetClip(const DeviceRect* clip) override;
  bool TextExtent(const FontSpec& font, std::string_view text, TextSize& size) override;
  bool DrawText(const FontSpec& font, int32_t x, int32_t y, std::string_view text,
                DeviceColour colour) override;
  bool StartDoc(std::string_view name) override;
  bool StartPage() override;
  bool EndPage() override;
  bool EndDoc() override;
  bool AbortDoc() override;

 private:
  class Coverage;

  // The surface cut by the clip: where drawing may change pixels.
  DeviceRect Drawable() const;
  uint8_t* At(int32_t x, int32_t y) { return pixels_.data() + (int64_t{y} * width_ + x) * 3; }
  // Changes every covered pixel once by the mode.
  void Paint(const Coverage& coverage, const DevicePen& pen, const DeviceBrush& brush,
             RasterMode mode);

  std::vector<uint8_t> pixels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t dotsPerInch_ = 96;
  bool clipped_ = false;
  DeviceRect clip_;
};

}  // namespace framework
