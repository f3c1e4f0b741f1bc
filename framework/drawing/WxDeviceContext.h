#pragma once
// The device context over any wx device context: a window's paint context,
// a memory bitmap, a printer or a PostScript file. The wx context is
// borrowed and keeps its pen, brush, font, clipping and mapping after every
// call but SetClip.
//
// Window contexts under GTK3 have no raster operations: shapes drawn with
// RasterMode::kInvert and the inverting block operations are asked of wx and
// may show nothing there. Views draw such feedback on their
// SurfaceDeviceContext and copy it to the window instead.

#include "framework/drawing/DeviceContext.h"

class wxDC;

namespace framework {

class WxDeviceContext : public DeviceContext {
 public:
  explicit WxDeviceContext(wxDC& dc) : dc_(dc) {}

  // Size in device pixels, the horizontal resolution and the colour depth.
  DeviceCaps Caps() const override;
  // Stretched rows are scaled by the context itself (by the printer on
  // printer contexts), not in memory.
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
  // wx has no call that throws a started job away: the job is ended.
  bool AbortDoc() override;

 private:
  enum class Shape { kLine, kRectangle, kEllipse };
  void DrawShape(Shape shape, const DeviceRect& rect, const DevicePen& pen,
                 const DeviceBrush& brush, RasterMode mode);

  wxDC& dc_;
};

}  // namespace framework
