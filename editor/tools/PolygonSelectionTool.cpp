#include "editor/tools/PolygonSelectionTool.h"

#include "editor/tools/ToolCommands.h"
#include "editor/tools/ToolCursors.h"
#include "editor/view/SDXImageView.h"

PolygonSelectionTool::PolygonSelectionTool()
    : SelectionTool(tools::kPolygonSelection, kKind, kCursorSelect) {}

bool PolygonSelectionTool::SetCursor(SDXImageView& view, ShortPoint point, int keys) {
  UpdatePointer(point);
  ChooseCursor(keys, (!dragging_ && !inProgress_ && IsInSelection(pointer_)) || moving_);
  view.ShowCursor(cursor_);
  return true;
}

void PolygonSelectionTool::AddAnchor() {
  if ((points_.empty() || !(anchor_ == previousAnchor_)) && points_.size() < kMaxShapePoints)
    points_.push_back(anchor_);
}

bool PolygonSelectionTool::ButtonDown(SDXImageView&, ShortPoint point, int) {
  if (dragging_)
    return true;
  UpdatePointer(point);
  if (shapeShown_)
    DrawShape();
  dragging_ = true;
  if (!inProgress_ && IsInSelection(pointer_)) {
    dragStart_ = lastPosition_ = pointer_;
    moving_ = true;
    shapeShown_ = true;
    DrawShape();
    return true;
  }
  inProgress_ = true;
  if (points_.empty())
    dragStart_ = anchor_ = previousAnchor_ = pointer_;
  lastPosition_ = pointer_;
  AddAnchor();
  shapeShown_ = true;
  DrawShape();
  return true;
}

void PolygonSelectionTool::MouseMove(SDXImageView&, ShortPoint point, int keys) {
  if (!dragging_) {
    UpdatePointer(point);
    ChooseCursor(keys, !inProgress_ && IsInSelection(pointer_));
    return;
  }
  TrackPointer(point, keys);
}

void PolygonSelectionTool::ButtonUp(SDXImageView&, ShortPoint point, int keys) {
  if (!dragging_)
    return;
  UpdatePointer(point);
  if (shapeShown_)
    DrawShape();
  dragging_ = false;
  if (moving_) {
    shapeShown_ = false;
    dragEnd_ = lastPosition_;
    MoveSelection(dragStart_, dragEnd_, (keys & kKeyFlagControl) != 0);
    moving_ = false;
    return;
  }
  if (points_.size() <= 1 && IsClickAt(anchor_)) {
    // The first edge was not dragged out: the polygon is abandoned.
    shapeShown_ = false;
    points_.clear();
    ClearSelection();
    return;
  }
  previousAnchor_ = anchor_;
  anchor_ = lastPosition_ = pointer_;
  DrawShape();
}

void PolygonSelectionTool::DoubleClick(SDXImageView&, ShortPoint point, int) {
  if (!dragging_)
    UpdatePointer(point);
  if (shapeShown_)
    DrawShape();
  shapeShown_ = false;
  // The press that came with the double click ends here too.
  dragging_ = false;
  moving_ = false;
  AddAnchor();
  inProgress_ = false;
  dragEnd_ = lastPosition_;
  if (points_.size() > 1)
    SelectPolygon(points_);
  else
    ClearSelection();
  points_.clear();
}

void PolygonSelectionTool::DrawShape() {
  if (moving_) {
    DrawMovedOutline(dragStart_, lastPosition_);
    return;
  }
  DrawPath(points_);
  if (!points_.empty() && !(anchor_ == points_.back()))
    DrawSegment(points_.back(), anchor_);
  if (dragging_)
    DrawSegment(anchor_, lastPosition_);
}

void PolygonSelectionTool::BeforeImageChange(SDXImageView* view) {
  SelectionTool::BeforeImageChange(view);
  points_.clear();
}

void PolygonSelectionTool::Activate(SDXImageView* view) {
  if (IsActive()) {
    view_ = view;
    return;
  }
  SelectionTool::Activate(view);
  points_.clear();
  inProgress_ = false;
}

void PolygonSelectionTool::SetView(SDXImageView* view) {
  if (view == view_)
    return;
  SelectionTool::SetView(view);
  points_.clear();
  inProgress_ = false;
}
