#pragma once
// What drawing "at once" needs of a view's canvas: the off-screen surface the
// view composes on and a way to have a changed part put on the screen. The
// feedback routines change the surface and name what they changed; the paint
// handler copies it to the window.

#include "framework/drawing/DeviceContext.h"

namespace framework {

class FeedbackCanvas {
 public:
  virtual ~FeedbackCanvas() = default;
  // The surface, or null while the canvas has none (nothing is drawn then).
  virtual DeviceContext* Surface() = 0;
  // Width and height of the view's visible area, from (0, 0).
  virtual DeviceRect VisibleRect() const = 0;
  // Asks for the area to be shown again.
  virtual void Invalidate(const DeviceRect& area) = 0;
};

}  // namespace framework
