#include "editor/tools/PanTool.h"

#include "editor/tools/ToolCommands.h"
#include "editor/tools/ToolCursors.h"
#include "editor/view/SDXImageView.h"

namespace {

// Something lies outside the visible part.
bool CanPan(const SDXImageView& view) { return !(view.Visible() == view.Extent()); }

}  // namespace

PanTool::PanTool() : ImageTool(tools::kPan) { SetKind(kKind); }

bool PanTool::SetCursor(SDXImageView& view, ShortPoint, int) {
  view.ShowCursor(CanPan(view) ? kCursorMove : kCursorArrow);
  return true;
}

bool PanTool::ButtonDown(SDXImageView& view, ShortPoint point, int) {
  if (CanPan(view)) {
    dragging_ = true;
    last_ = point;
  }
  return dragging_;
}

void PanTool::MouseMove(SDXImageView& view, ShortPoint point, int) {
  if (!dragging_)
    return;
  const ShortRect& visible = view.Visible();
  const ShortRect& extent = view.Extent();
  int32_t dx = int32_t(last_.x) - point.x;
  int32_t dy = int32_t(last_.y) - point.y;
  if (visible.left + dx < extent.left)
    dx = extent.left - visible.left;
  if (visible.right + dx >= extent.right)
    dx = extent.right - visible.right;
  if (visible.top + dy < extent.top)
    dy = extent.top - visible.top;
  if (visible.bottom + dy >= extent.bottom)
    dy = extent.bottom - visible.bottom;
  if (dx != 0 || dy != 0)
    view.ScrollBy(dx, dy);
  last_ = point;
}

void PanTool::ButtonUp(SDXImageView&, ShortPoint, int) { dragging_ = false; }
