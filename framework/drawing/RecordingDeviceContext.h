#pragma once
// A device context that keeps every call it gets, for tests of the drawing
// code: pixel rows are copied, so a test can look at what reached the device
// after the caller's buffers are gone. Its text metrics are simple and
// settable: every character is charWidth pixels wide and a line is as high
// as the font's pixel height.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/drawing/DeviceContext.h"

namespace framework {

struct RecordedCall {
  enum class Kind : uint8_t {
    kDrawRows,
    kDrawLine,
    kDrawRectangle,
    kDrawEllipse,
    kFrameRect,
    kDrawBitBlock,
    kSetClip,
    kTextExtent,
    kDrawText,
    kStartDoc,
    kStartPage,
    kEndPage,
    kEndDoc,
    kAbortDoc,
  };

  Kind kind = Kind::kDrawRows;
  // Destination, shape, frame or clip rectangle; a line's two points as
  // (x0, y0, x1, y1); a bit block's area. An empty rectangle for a lifted clip.
  DeviceRect rect;
  bool clipLifted = false;
  // Rows and bit blocks: their size and kind, and their bytes packed row
  // after row (width bytes per pixel, or the block's bytes per row).
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  RowKind rowKind = RowKind::kRgb;
  std::vector<uint8_t> pixels;
  DevicePen pen;
  DeviceBrush brush;
  RasterMode mode = RasterMode::kCopy;
  BlockOp op = BlockOp::kCopy;
  // Text and print jobs.
  FontSpec font;
  std::string text;  // the text drawn or measured; a document's name
  DeviceColour colour;
};

class RecordingDeviceContext : public DeviceContext {
 public:
  DeviceCaps Caps() const override { return caps; }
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

  // The calls of one kind, in order.
  std::vector<const RecordedCall*> CallsOf(RecordedCall::Kind kind) const;
  size_t CountOf(RecordedCall::Kind kind) const;

  // Characters counted as whole UTF-8 sequences.
  static int32_t CharacterCount(std::string_view text);

  DeviceCaps caps{640, 480, 96, 24, -1};
  int32_t charWidth = 10;
  bool fontAvailable = true;  // false: no font can be made
  bool jobCallsSucceed = true;
  std::vector<RecordedCall> calls;

 private:
  RecordedCall& Add(RecordedCall::Kind kind);
  void AddShape(RecordedCall::Kind kind, const DeviceRect& rect, const DevicePen& pen,
                const DeviceBrush& brush, RasterMode mode);
  bool AddJobCall(RecordedCall::Kind kind);
};

}  // namespace framework
