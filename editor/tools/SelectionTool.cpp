#include "editor/tools/SelectionTool.h"

#include <cstdlib>

#include "editor/core/masks/MaskRenderer.h"
#include "editor/document/SDXImageDocument.h"
#include "editor/tools/ToolCursors.h"
#include "editor/view/SDXImageView.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/drawing/XorShapes.h"
#include "imagecore/base/PtrArray.h"

SelectionTool::SelectionTool(int32_t commandId, uint32_t kind, int defaultCursor)
    : ImageTool(commandId), defaultCursor_(defaultCursor), cursor_(kCursorCross) {
  SetKind(kind);
}

ImageDocumentModel* SelectionTool::Model() const {
  SDXImageDocument* doc = view_ ? view_->ImageDocument() : nullptr;
  return doc ? &doc->Model() : nullptr;
}

void SelectionTool::UpdatePointer(ShortPoint point) {
  if (view_)
    pointer_ = view_->ViewToImagePoint(point, false);
}

bool SelectionTool::IsInSelection(ShortPoint point) const {
  ImageDocumentModel* model = Model();
  Image* base = model ? model->GetBaseImage() : nullptr;
  Image* working = model ? model->GetWorkingImage() : nullptr;
  if (!base || !working)
    return false;
  if (base != working) {
    const ShortRect baseRect = model->GetItemRect(base);
    const ShortRect workingRect = model->GetItemRect(working);
    point.x = static_cast<int16_t>(point.x + baseRect.left - workingRect.left);
    point.y = static_cast<int16_t>(point.y + baseRect.top - workingRect.top);
  }
  return working->IsPointInMask(point.x, point.y);
}

void SelectionTool::ChooseCursor(int keys, bool move) {
  cursor_ = !move ? defaultCursor_ : (keys & kKeyFlagControl) ? kCursorCopy : kCursorMove;
}

bool SelectionTool::SetCursor(SDXImageView& view, ShortPoint point, int keys) {
  UpdatePointer(point);
  ChooseCursor(keys, (!dragging_ && IsInSelection(pointer_)) || moving_);
  view.ShowCursor(cursor_);
  return true;
}

void SelectionTool::Deselect() {
  ImageDocumentModel* model = Model();
  Image* working = model ? model->GetWorkingImage() : nullptr;
  if (!working)
    return;
  if (working == model->GetBaseImage())
    MaskRenderer::ClearMask(*working);
  else
    model->MergeFloatingItem();
  model->ResetItemShape(model->GetWorkingImage());
}

void SelectionTool::DrawMovedOutline(ShortPoint start, ShortPoint& end) {
  ImageDocumentModel* model = Model();
  Image* base = model ? model->GetBaseImage() : nullptr;
  Image* working = model ? model->GetWorkingImage() : nullptr;
  FloatingBitmapItem* item = working ? model->FindItemByImage(working) : nullptr;
  if (!base || !item)
    return;
  const int32_t width = base->Width();
  const int32_t height = base->Height();
  const ShortRect margin = view_->ViewToImage(ShortRect(0, 0, 8, 8));
  const int32_t mw = margin.right - margin.left;
  const int32_t mh = margin.bottom - margin.top;
  ShortRect r = item->rect;
  if (r.IsEmpty())
    working->GetMaskBounds(r);
  int32_t left = r.left + end.x - start.x, right = r.right + end.x - start.x;
  int32_t top = r.top + end.y - start.y, bottom = r.bottom + end.y - start.y;
  int32_t shiftX = 0, shiftY = 0;
  if (left < 0 && right < mw)
    shiftX = mw - right;
  else if (right > width && left > width - mw)
    shiftX = (width - mw) - left;
  if (top < 0 && bottom < mh)
    shiftY = mh - bottom;
  else if (bottom > height && top > height - mh)
    shiftY = (height - mh) - top;
  end.x = static_cast<int16_t>(end.x + shiftX);
  end.y = static_cast<int16_t>(end.y + shiftY);
  view_->InvertItemOutline(*item, static_cast<int16_t>(end.x - start.x), static_cast<int16_t>(end.y - start.y));
}

void SelectionTool::MoveSelection(ShortPoint start, ShortPoint end, bool copy) {
  ImageDocumentModel* model = Model();
  if (!model || !model->TakeSnapshot())
    return;
  if (model->GetBaseImage() == model->GetWorkingImage())
    model->LiftSelection(!copy);
  model->OffsetItem(model->GetWorkingImage(), static_cast<int16_t>(end.x - start.x),
                    static_cast<int16_t>(end.y - start.y));
}

void SelectionTool::BeginDrag(ShortPoint point) {
  if (dragging_)
    return;
  dragging_ = true;
  UpdatePointer(point);
  moving_ = IsInSelection(pointer_);
  dragStart_ = lastPosition_ = pointer_;
}

SelectionTool::DragEnd SelectionTool::EndDrag(ShortPoint point, int keys) {
  if (!dragging_)
    return DragEnd::kNone;
  UpdatePointer(point);
  dragging_ = false;
  if (shapeShown_)
    DrawShape();
  shapeShown_ = false;
  dragEnd_ = lastPosition_;
  if (moving_) {
    MoveSelection(dragStart_, dragEnd_, (keys & kKeyFlagControl) != 0);
    moving_ = false;
    return DragEnd::kMoved;
  }
  return DragEnd::kShape;
}

Image* SelectionTool::StartNewSelection() {
  ImageDocumentModel* model = Model();
  if (!model || !model->TakeSnapshot())
    return nullptr;
  Deselect();
  return model->GetWorkingImage();
}

void SelectionTool::SelectPolygon(const std::vector<ShortPoint>& points) {
  Image* working = StartNewSelection();
  if (!working)
    return;
  PtrArray list;
  for (const ShortPoint& point : points)
    if (!list.Append(const_cast<ShortPoint*>(&point)))
      break;
  MaskRenderer().RenderPolygon(*working, list);
  Model()->ResetItemShape(working);
}

void SelectionTool::ClearSelection() {
  ImageDocumentModel* model = Model();
  if (model && model->TakeSnapshot())
    Deselect();
}

void SelectionTool::TrackPointer(ShortPoint point, int keys) {
  UpdatePointer(point);
  if (!dragging_) {
    ChooseCursor(keys, IsInSelection(pointer_));
    return;
  }
  if (!(pointer_ == lastPosition_)) {
    DrawShape();
    lastPosition_ = pointer_;
    DrawShape();
  }
  ChooseCursor(keys, moving_);
}

bool SelectionTool::IsClickAt(ShortPoint point) const {
  return std::abs(pointer_.x - point.x) <= 2 && std::abs(pointer_.y - point.y) <= 2;
}

void SelectionTool::DrawSegment(ShortPoint from, ShortPoint to) const {
  if (!view_ || !view_->Canvas())
    return;
  framework::XorLine(*view_->Canvas(), view_->ImageToViewPoint(from, false), view_->ImageToViewPoint(to, false),
                     framework::kFeedbackInvert, 1);
}

void SelectionTool::DrawPath(const std::vector<ShortPoint>& points) const {
  for (size_t i = 1; i < points.size(); ++i)
    DrawSegment(points[i - 1], points[i]);
}

void SelectionTool::DoubleClick(SDXImageView&, ShortPoint point, int) {
  if (!dragging_)
    UpdatePointer(point);
}

void SelectionTool::BeforeImageChange(SDXImageView*) {
  if (shapeShown_)
    DrawShape();
  dragging_ = false;
  shapeShown_ = false;
  moving_ = false;
}

void SelectionTool::ToggleOverlay() {
  if (shapeShown_)
    DrawShape();
}

void SelectionTool::Activate(SDXImageView* view) {
  ImageTool::Activate(view);
  dragging_ = false;
  shapeShown_ = false;
}

void SelectionTool::SetView(SDXImageView* view) {
  ImageTool::SetView(view);
  dragging_ = false;
  shapeShown_ = false;
}

void SelectionTool::ViewDeactivated(SDXImageView* view) { BeforeImageChange(view); }

void SelectionTool::ViewDestroyed(SDXImageView* view) {
  ImageTool::ViewDestroyed(view);
  BeforeImageChange(view);
}
