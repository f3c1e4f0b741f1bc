#include "framework/drawing/XorShapes.h"

#include <algorithm>

#include "framework/drawing/StripePattern.h"

namespace framework {

namespace {

DeviceRect ToDevice(const ShortRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

RasterMode ShapeMode(int32_t flags) {
  if (flags & kFeedbackInvert)
    return RasterMode::kInvert;
  return flags & kFeedbackHatched ? RasterMode::kCopy : RasterMode::kBlack;
}

DeviceBrush ShapeBrush(int32_t flags) {
  DeviceBrush brush;
  if (flags & kFeedbackSolidBlack) {
    brush.kind = BrushKind::kSolid;
  } else if (flags & kFeedbackHatched) {
    brush.kind = BrushKind::kHatch;
    brush.hatch = HatchStyle::kForwardDiagonal;
    brush.opaqueBackground = true;
  }
  return brush;
}

DevicePen ShapePen(int32_t width) { return {.width = std::max(width, 0), .colour = kBlack}; }

template <typename Draw>
void DrawShape(FeedbackCanvas& canvas, const DeviceRect& area, Draw draw) {
  DeviceContext* surface = canvas.Surface();
  if (!surface)
    return;
  draw(*surface);
  if (!area.IsEmpty())
    canvas.Invalidate(area);
}

DeviceBrush FrameBrushOf(int32_t style, DeviceColour colour) {
  DeviceBrush brush{.kind = BrushKind::kHatch, .colour = colour};
  switch (static_cast<FrameBrush>(style)) {
    case FrameBrush::kSolid: brush.kind = BrushKind::kSolid; break;
    case FrameBrush::kBackwardDiagonal: brush.hatch = HatchStyle::kBackwardDiagonal; break;
    case FrameBrush::kCross: brush.hatch = HatchStyle::kCross; break;
    case FrameBrush::kDiagonalCross: brush.hatch = HatchStyle::kDiagonalCross; break;
    case FrameBrush::kForwardDiagonal: brush.hatch = HatchStyle::kForwardDiagonal; break;
    case FrameBrush::kHorizontal: brush.hatch = HatchStyle::kHorizontal; break;
    case FrameBrush::kStripes:
      brush.kind = BrushKind::kPattern;
      brush.pattern = AdvanceStripePattern();
      break;
    default: brush.hatch = HatchStyle::kVertical; break;
  }
  return brush;
}

RasterMode FrameMode(int32_t mode) {
  switch (mode) {
    case 0: return RasterMode::kNop;
    case 1: return RasterMode::kCopy;
    case 2: return RasterMode::kNotCopy;
    default: return RasterMode::kInvert;
  }
}

}  // namespace

void XorRectangle(FeedbackCanvas& canvas, const ShortRect& rect, int32_t flags, int32_t penWidth) {
  const DeviceRect area = ToDevice(rect);
  DrawShape(canvas, area, [&](DeviceContext& dc) {
    dc.DrawRectangle(area, ShapePen(penWidth), ShapeBrush(flags), ShapeMode(flags));
  });
}

void XorEllipse(FeedbackCanvas& canvas, const ShortRect& rect, int32_t flags, int32_t penWidth) {
  const DeviceRect area = ToDevice(rect);
  DrawShape(canvas, area, [&](DeviceContext& dc) {
    dc.DrawEllipse(area, ShapePen(penWidth), ShapeBrush(flags), ShapeMode(flags));
  });
}

void XorLine(FeedbackCanvas& canvas, ShortPoint start, ShortPoint end, int32_t flags, int32_t penWidth) {
  const RasterMode mode = flags & kFeedbackInvert ? RasterMode::kInvert : RasterMode::kBlack;
  // A wide pen reaches half its width past the ends and sides.
  const int32_t reach = std::max(penWidth, 1);
  const DeviceRect area{std::min<int32_t>(start.x, end.x) - reach, std::min<int32_t>(start.y, end.y) - reach,
                        std::max<int32_t>(start.x, end.x) + reach + 1, std::max<int32_t>(start.y, end.y) + reach + 1};
  DrawShape(canvas, area, [&](DeviceContext& dc) { dc.DrawLine(start.x, start.y, end.x, end.y, ShapePen(penWidth), mode); });
}

void XorFrameRect(FeedbackCanvas& canvas, const ShortRect& rect, int32_t mode, int32_t brushStyle,
                  const uint8_t* rgb) {
  if (mode == 3 && brushStyle == static_cast<int32_t>(FrameBrush::kSolid)) {
    XorRectangle(canvas, rect, kFeedbackInvert, 1);
    return;
  }
  if (brushStyle == static_cast<int32_t>(FrameBrush::kNone))
    return;
  const DeviceColour colour = rgb ? DeviceColour{rgb[0], rgb[1], rgb[2]} : kBlack;
  const DeviceBrush brush = FrameBrushOf(brushStyle, colour);
  const DeviceRect area = ToDevice(rect);
  DrawShape(canvas, area, [&](DeviceContext& dc) { dc.FrameRect(area, brush, FrameMode(mode)); });
}

}  // namespace framework
