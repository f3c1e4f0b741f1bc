#include "editor/tools/PathSelectionTools.h"

#include <cstring>

#include "editor/core/masks/MagicWandRegion.h"
#include "editor/document/SDXImageDocument.h"
#include "editor/tools/ToolCommands.h"
#include "editor/tools/ToolCursors.h"
#include "imagecore/base/PtrArray.h"

bool PathSelectionTool::ButtonDown(SDXImageView&, ShortPoint point, int) {
  BeginDrag(point);
  if (moving_)
    DrawShape();
  else
    points_.push_back(pointer_);
  shapeShown_ = true;
  return true;
}

void PathSelectionTool::MouseMove(SDXImageView&, ShortPoint point, int keys) {
  if (moving_ || !dragging_) {
    TrackPointer(point, keys);
    return;
  }
  UpdatePointer(point);
  if (!(pointer_ == lastPosition_) && points_.size() < kMaxShapePoints) {
    points_.push_back(pointer_);
    DrawSegment(lastPosition_, pointer_);
    lastPosition_ = pointer_;
  }
  ChooseCursor(keys, false);
}

void PathSelectionTool::ButtonUp(SDXImageView&, ShortPoint point, int keys) {
  if (EndDrag(point, keys) == DragEnd::kShape) {
    if (points_.empty())
      ClearSelection();
    else
      Finish(points_);
  }
  points_.clear();
}

void PathSelectionTool::Deactivate() {
  SelectionTool::Deactivate();
  points_.clear();
}

void PathSelectionTool::DrawShape() {
  if (moving_)
    DrawMovedOutline(dragStart_, lastPosition_);
  else
    DrawPath(points_);
}

LassoSelectionTool::LassoSelectionTool() : PathSelectionTool(tools::kLassoSelection, kKind, kCursorLasso) {}

void LassoSelectionTool::Finish(std::vector<ShortPoint>& points) {
  if (points.size() > 1)
    SelectPolygon(points);
  else
    ClearSelection();
}

MagicWandTool::MagicWandTool() : PathSelectionTool(tools::kMagicWand, kKind, kCursorWand) {}

uint16_t MagicWandTool::GetParams(void* out) const {
  std::memcpy(out, &params_, sizeof params_);
  return sizeof params_;
}

void MagicWandTool::SetParams(const void* block) { std::memcpy(&params_, block, sizeof params_); }

void MagicWandTool::Finish(std::vector<ShortPoint>& seeds) {
  Image* working = StartNewSelection();
  if (!working)
    return;
  const ShortRect picture(0, 0, working->Width(), working->Height());
  PtrArray inside;
  for (ShortPoint& seed : seeds)
    if (picture.Contains(seed.x, seed.y) && !inside.Append(&seed))
      break;
  MagicWandRegion wand;
  wand.SetTolerance(params_.tolerance);
  wand.RenderSeeds(*working, inside);
  Model()->ResetItemShape(working);
}
