#include "framework/drawing/RecordingDeviceContext.h"

#include <algorithm>

namespace framework {

RecordedCall& RecordingDeviceContext::Add(RecordedCall::Kind kind) {
  RecordedCall& call = calls.emplace_back();
  call.kind = kind;
  return call;
}

void RecordingDeviceContext::DrawRows(const PixelRows& rows, const DeviceRect& destination) {
  RecordedCall& call = Add(RecordedCall::Kind::kDrawRows);
  call.rect = destination;
  call.sourceWidth = rows.width;
  call.sourceHeight = rows.height;
  call.rowKind = rows.kind;
  const int32_t rowBytes = rows.width * (rows.kind == RowKind::kRgb ? 3 : 1);
  if (!rows.data || rowBytes <= 0 || rows.height <= 0)
    return;
  call.pixels.reserve(static_cast<size_t>(rowBytes) * rows.height);
  for (int32_t y = 0; y < rows.height; ++y) {
    const uint8_t* row = rows.data + int64_t{y} * rows.stride;
    call.pixels.insert(call.pixels.end(), row, row + rowBytes);
  }
}

void RecordingDeviceContext::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                      const DevicePen& pen, RasterMode mode) {
  RecordedCall& call = Add(RecordedCall::Kind::kDrawLine);
  call.rect = {x0, y0, x1, y1};
  call.pen = pen;
  call.mode = mode;
}

void RecordingDeviceContext::AddShape(RecordedCall::Kind kind, const DeviceRect& rect,
                                      const DevicePen& pen, const DeviceBrush& brush,
                                      RasterMode mode) {
  RecordedCall& call = Add(kind);
  call.rect = rect;
  call.pen = pen;
  call.brush = brush;
  call.mode = mode;
}

void RecordingDeviceContext::DrawRectangle(const DeviceRect& rect, const DevicePen& pen,
                                           const DeviceBrush& brush, RasterMode mode) {
  AddShape(RecordedCall::Kind::kDrawRectangle, rect, pen, brush, mode);
}

void RecordingDeviceContext::DrawEllipse(const DeviceRect& rect, const DevicePen& pen,
                                         const DeviceBrush& brush, RasterMode mode) {
  AddShape(RecordedCall::Kind::kDrawEllipse, rect, pen, brush, mode);
}

void RecordingDeviceContext::FrameRect(const DeviceRect& rect, const DeviceBrush& brush,
                                       RasterMode mode) {
  AddShape(RecordedCall::Kind::kFrameRect, rect, DevicePen{}, brush, mode);
}

void RecordingDeviceContext::DrawBitBlock(const BitBlock& block, int32_t x, int32_t y, BlockOp op,
                                          const BrushPattern* pattern) {
  RecordedCall& call = Add(RecordedCall::Kind::kDrawBitBlock);
  call.rect = {x, y, x + block.width, y + block.height};
  call.sourceWidth = block.width;
  call.sourceHeight = block.height;
  call.op = op;
  if (pattern)
    call.brush = DeviceBrush{BrushKind::kPattern, kWhite, HatchStyle::kHorizontal, *pattern};
  if (block.data && block.bytesPerRow > 0 && block.height > 0)
    call.pixels.assign(block.data, block.data + int64_t{block.bytesPerRow} * block.height);
}

void RecordingDeviceContext::SetClip(const DeviceRect* clip) {
  RecordedCall& call = Add(RecordedCall::Kind::kSetClip);
  call.clipLifted = clip == nullptr;
  if (clip)
    call.rect = *clip;
}

int32_t RecordingDeviceContext::CharacterCount(std::string_view text) {
  return static_cast<int32_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool RecordingDeviceContext::TextExtent(const FontSpec& font, std::string_view text,
                                        TextSize& size) {
  RecordedCall& call = Add(RecordedCall::Kind::kTextExtent);
  call.font = font;
  call.text = text;
  if (!fontAvailable)
    return false;
  size = {CharacterCount(text) * charWidth, font.pixelHeight};
  return true;
}

bool RecordingDeviceContext::DrawText(const FontSpec& font, int32_t x, int32_t y,
                                      std::string_view text, DeviceColour colour) {
  if (!fontAvailable)
    return false;
  RecordedCall& call = Add(RecordedCall::Kind::kDrawText);
  call.rect = {x, y, x + CharacterCount(text) * charWidth, y + font.pixelHeight};
  call.font = font;
  call.text = text;
  call.colour = colour;
  return true;
}

bool RecordingDeviceContext::AddJobCall(RecordedCall::Kind kind) {
  Add(kind);
  return jobCallsSucceed;
}

bool RecordingDeviceContext::StartDoc(std::string_view name) {
  const bool result = AddJobCall(RecordedCall::Kind::kStartDoc);
  calls.back().text = name;
  return result;
}

bool RecordingDeviceContext::StartPage() { return AddJobCall(RecordedCall::Kind::kStartPage); }

bool RecordingDeviceContext::EndPage() { return AddJobCall(RecordedCall::Kind::kEndPage); }

bool RecordingDeviceContext::EndDoc() { return AddJobCall(RecordedCall::Kind::kEndDoc); }

bool RecordingDeviceContext::AbortDoc() { return AddJobCall(RecordedCall::Kind::kAbortDoc); }

std::vector<const RecordedCall*> RecordingDeviceContext::CallsOf(RecordedCall::Kind kind) const {
  std::vector<const RecordedCall*> found;
  for (const RecordedCall& call : calls)
    if (call.kind == kind)
      found.push_back(&call);
  return found;
}

size_t RecordingDeviceContext::CountOf(RecordedCall::Kind kind) const {
  return CallsOf(kind).size();
}

}  // namespace framework
