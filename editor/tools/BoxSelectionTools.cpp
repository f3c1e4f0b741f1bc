#include "editor/tools/BoxSelectionTools.h"

#include "editor/core/tools/EllipsePolygon.h"
#include "editor/tools/ToolCommands.h"
#include "editor/tools/ToolCursors.h"
#include "editor/view/SDXImageView.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/drawing/XorShapes.h"

bool BoxSelectionTool::ButtonDown(SDXImageView&, ShortPoint point, int) {
  BeginDrag(point);
  shapeShown_ = true;
  DrawShape();
  return true;
}

void BoxSelectionTool::MouseMove(SDXImageView&, ShortPoint point, int keys) { TrackPointer(point, keys); }

void BoxSelectionTool::ButtonUp(SDXImageView&, ShortPoint point, int keys) {
  if (EndDrag(point, keys) != DragEnd::kShape)
    return;
  if (IsClickAt(dragStart_))
    ClearSelection();
  else
    SelectPolygon(Outline(Box()));
}

ShortRect BoxSelectionTool::Box() const {
  ShortRect box(dragStart_.x, dragStart_.y, lastPosition_.x, lastPosition_.y);
  box.Normalize();
  return box;
}

void BoxSelectionTool::DrawShape() {
  if (moving_) {
    DrawMovedOutline(dragStart_, lastPosition_);
    return;
  }
  if (!view_ || !view_->Canvas())
    return;
  const ShortRect box = Box();
  DrawBox(view_->ImageToView(
      ShortRect(box.left, box.top, static_cast<int16_t>(box.right + 1), static_cast<int16_t>(box.bottom + 1))));
}

RectangleSelectionTool::RectangleSelectionTool()
    : BoxSelectionTool(tools::kRectangleSelection, kKind, kCursorSelect) {}

void RectangleSelectionTool::DrawBox(const ShortRect& client) const {
  framework::XorRectangle(*view_->Canvas(), client, framework::kFeedbackInvert, 1);
}

std::vector<ShortPoint> RectangleSelectionTool::Outline(const ShortRect& box) const {
  return {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
}

CircleSelectionTool::CircleSelectionTool() : BoxSelectionTool(tools::kCircleSelection, kKind, kCursorSelect) {}

void CircleSelectionTool::DrawBox(const ShortRect& client) const {
  framework::XorEllipse(*view_->Canvas(), client, framework::kFeedbackInvert, 1);
}

std::vector<ShortPoint> CircleSelectionTool::Outline(const ShortRect& box) const { return EllipsePolygon(box); }
