#pragma once
// Feedback shapes drawn at once on a view's surface: the rubber bands of the
// editor's tools. Drawn inverting, the same shape drawn twice restores the
// surface exactly.

#include <cstdint>

#include "framework/drawing/FeedbackCanvas.h"
#include "framework/drawing/ShortPoint.h"
#include "imagecore/base/ShortRect.h"

namespace framework {

// Flags of XorRectangle, XorEllipse and XorLine.
inline constexpr int32_t kFeedbackInvert = 0x2;       // invert the covered pixels (else black)
inline constexpr int32_t kFeedbackSolidBlack = 0x100;  // filled black
inline constexpr int32_t kFeedbackHatched = 0x200;    // drawn as is, hatched on white

// Pen widths of 0 or less draw no outline.
void XorRectangle(FeedbackCanvas& canvas, const ShortRect& rect, int32_t flags, int32_t penWidth);
void XorEllipse(FeedbackCanvas& canvas, const ShortRect& rect, int32_t flags, int32_t penWidth);
void XorLine(FeedbackCanvas& canvas, ShortPoint start, ShortPoint end, int32_t flags, int32_t penWidth);

// Brush styles of XorFrameRect.
enum class FrameBrush : int32_t {
  kNone = 0,
  kSolid = 1,
  kBackwardDiagonal = 2,
  kCross = 3,
  kDiagonalCross = 4,
  kForwardDiagonal = 5,
  kHorizontal = 6,
  kStripes = 8,  // the moving stripe pattern, advanced one step
  // any other value: vertical hatch
};

// A frame one brush wide. Modes: 0 leaves the pixels, 1 paints the brush, 2
// its inverse, others invert; mode 3 with the solid brush is an inverted
// rectangle outline. `rgb` is red, green, blue (null: black).
void XorFrameRect(FeedbackCanvas& canvas, const ShortRect& rect, int32_t mode, int32_t brushStyle,
                  const uint8_t* rgb);

}  // namespace framework
