/*
 * Chooses the part of the picture to preview, the mask's bounds or else the whole, and the largest
 * size at which it fits the before frame without being enlarged. Both previews get that size, each
 * centred in its own frame.
 */
#include "editor/core/dialogs/PreviewLayout.h"

#include <algorithm>

namespace {

int32_t WidthOf(const ShortRect& rect) { return rect.right - rect.left; }
int32_t HeightOf(const ShortRect& rect) { return rect.bottom - rect.top; }

// The frame shrunk on every side so that the preview sits in its middle,
// 2 pixels in.
ShortRect CentreIn(ShortRect frame, int32_t width, int32_t height) {
  frame.Deflate(static_cast<int16_t>((WidthOf(frame) - width) / 2 + 2),
                static_cast<int16_t>((HeightOf(frame) - height) / 2 + 2));
  return frame;
}

}  // namespace

PreviewLayout PreviewLayout::Fit(const ShortRect& beforeFrame, const ShortRect& afterFrame,
                                 const ShortRect& maskBounds, int32_t imageWidth, int32_t imageHeight) {
  PreviewLayout layout;
  const ShortRect whole(0, 0, static_cast<int16_t>(imageWidth), static_cast<int16_t>(imageHeight));
  layout.area = maskBounds;
  // IntersectWith trims the area to the picture; a mask that is empty or lies outside falls back
  // to the whole.
  if (layout.area.IsEmpty() || !layout.area.IntersectWith(whole))
    layout.area = whole;
  layout.cropped = !(layout.area == whole);

  const int32_t w = WidthOf(layout.area);
  const int32_t h = HeightOf(layout.area);
  if (w <= 0 || h <= 0)
    return layout;
  // The tighter side decides: 400 x 200 in a 100 x 100 frame gives min(0.25, 0.5), so 100 x 50.
  const double scale = std::min(static_cast<double>(WidthOf(beforeFrame)) / w,
                                static_cast<double>(HeightOf(beforeFrame)) / h);
  layout.width = scale > 1.0 ? w : static_cast<int32_t>(w * scale);
  layout.height = scale > 1.0 ? h : static_cast<int32_t>(h * scale);
  layout.before = CentreIn(beforeFrame, layout.width, layout.height);
  layout.after = CentreIn(afterFrame, layout.width, layout.height);
  return layout;
}
