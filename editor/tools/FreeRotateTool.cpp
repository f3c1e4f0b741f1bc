#include "editor/tools/FreeRotateTool.h"

#include <algorithm>
#include <memory>

#include "editor/core/tools/RotationAngle.h"
#include "editor/document/SDXImageDocument.h"
#include "editor/tools/ToolCommands.h"
#include "editor/tools/ToolCursors.h"
#include "editor/view/SDXImageView.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/drawing/XorShapes.h"
#include "imagecore/image/RotatedView.h"
#include "imagecore/image/ScaledView.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kHalfHandle = 4;
// The corner a corner handle turns about, and the centre for the arms.
constexpr int kPivotOf[] = {FreeRotateTool::kBottomRight, FreeRotateTool::kBottomLeft, FreeRotateTool::kTopLeft,
                            FreeRotateTool::kTopRight,    FreeRotateTool::kCentre,     FreeRotateTool::kCentre};
constexpr int kHandleCount = 6;

ShortRect HandleAround(ShortPoint client) {
  return ShortRect(static_cast<int16_t>(client.x - kHalfHandle), static_cast<int16_t>(client.y - kHalfHandle),
                   static_cast<int16_t>(client.x + kHalfHandle + 1), static_cast<int16_t>(client.y + kHalfHandle + 1));
}

}  // namespace

FreeRotateTool::FreeRotateTool() : ImageTool(tools::kFreeRotate) { SetKind(kKind); }

ImageDocumentModel* FreeRotateTool::Model() const {
  SDXImageDocument* doc = view_ ? view_->ImageDocument() : nullptr;
  return doc ? &doc->Model() : nullptr;
}

void FreeRotateTool::Reset() {
  dragging_ = outlineShown_ = handlesShown_ = previewShown_ = hadMask_ = false;
  cursor_ = kCursorArrow;
  lastStep_ = total_ = 0;
}

void FreeRotateTool::Activate(SDXImageView* view) {
  if (IsActive())
    return;
  ImageTool::Activate(view);
  Reset();
  ImageDocumentModel* model = Model();
  Image* working = model ? model->GetWorkingImage() : nullptr;
  if (!working)
    return;
  hadMask_ = working->HasMask();
  ShortRect r;
  working->GetMaskBounds(r);
  const ShortRect place = model->GetItemRect(working);
  r.Offset(place.left, place.top);
  const ShortPoint centre{static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2)};
  start_[kTopLeft] = {r.left, r.top};
  start_[kTopRight] = {r.right, r.top};
  start_[kBottomRight] = {r.right, r.bottom};
  start_[kBottomLeft] = {r.left, r.bottom};
  start_[kCentre] = centre;
  start_[kArmRight] = {static_cast<int16_t>(centre.x + (r.right - r.left) / 4), centre.y};
  start_[kArmUp] = {centre.x, static_cast<int16_t>(centre.y - (r.bottom - r.top) / 4)};
  shape_ = start_;
  outlineShown_ = handlesShown_ = true;
  DrawOutline();
}

void FreeRotateTool::DrawOutline() const {
  if (!view_ || !view_->Canvas())
    return;
  ViewCanvas& canvas = *view_->Canvas();
  Shape client;
  for (int i = 0; i < kPoints; ++i)
    client[i] = view_->ImageToViewPoint(shape_[i], false);
  constexpr std::pair<int, int> kLines[] = {{kTopLeft, kTopRight},   {kTopRight, kBottomRight}, {kBottomRight, kBottomLeft},
                                            {kBottomLeft, kTopLeft}, {kArmRight, kCentre},      {kArmUp, kCentre}};
  for (const auto& [from, to] : kLines)
    framework::XorLine(canvas, client[from], client[to], framework::kFeedbackInvert, 1);
  if (handlesShown_)
    for (int i = 0; i < kHandleCount; ++i)
      framework::XorRectangle(canvas, HandleAround(client[i]),
                              framework::kFeedbackSolidBlack | framework::kFeedbackInvert, 1);
}

FreeRotateTool::Hit FreeRotateTool::HitTest(ShortPoint client) const {
  for (int i = 0; i < kHandleCount; ++i)
    if (HandleAround(view_->ImageToViewPoint(shape_[i], false)).Contains(client.x, client.y))
      return {Hit::kHandle, i};
  const ShortPoint p = view_->ViewToImagePoint(client, false);
  for (int i = 0; i < 4; ++i) {
    const ShortPoint a = shape_[i];
    const ShortPoint b = shape_[(i + 1) % 4];
    if (double(b.x - a.x) * (p.y - a.y) - double(p.x - a.x) * (b.y - a.y) <= 0)
      return {};
  }
  return {Hit::kInside, 0};
}

bool FreeRotateTool::SetCursor(SDXImageView& view, ShortPoint, int) {
  view.ShowCursor(&view == view_ ? cursor_ : kCursorArrow);
  return true;
}

bool FreeRotateTool::ButtonDown(SDXImageView&, ShortPoint point, int) {
  if (dragging_ || !view_)
    return true;
  dragging_ = true;
  const ShortPoint pointer = view_->ViewToImagePoint(point, false);
  const Hit hit = HitTest(point);
  if (hit.kind == Hit::kInside && total_ != 0) {
    DrawOutline();
    outlineShown_ = handlesShown_ = false;
    Commit();
    Reset();
    ReleaseSelf();
    return true;
  }
  if (hit.kind != Hit::kHandle) {
    dragging_ = false;
    return true;
  }
  ImageDocumentModel* model = Model();
  Image* base = model ? model->GetBaseImage() : nullptr;
  if (!base) {
    dragging_ = false;
    return true;
  }
  bounds_ = ShortRect(2, 2, static_cast<int16_t>(base->Width() - 2), static_cast<int16_t>(base->Height() - 2));
  DrawOutline();
  handlesShown_ = false;
  const int pivot = kPivotOf[hit.handle];
  pivot_ = shape_[pivot];
  lastAccepted_ = pointer;
  const int16_t dx = static_cast<int16_t>(shape_[pivot].x - start_[pivot].x);
  const int16_t dy = static_cast<int16_t>(shape_[pivot].y - start_[pivot].y);
  for (ShortPoint& p : start_) {
    p.x = static_cast<int16_t>(p.x + dx);
    p.y = static_cast<int16_t>(p.y + dy);
  }
  startAngle_ = AngleAbout(pivot_, pointer);
  outlineShown_ = true;
  DrawOutline();
  return true;
}

void FreeRotateTool::MouseMove(SDXImageView&, ShortPoint point, int) {
  if (!view_)
    return;
  if (!dragging_) {
    const Hit hit = HitTest(point);
    cursor_ = hit.kind == Hit::kInside   ? (total_ != 0 ? kCursorRotate : kCursorArrow)
              : hit.kind == Hit::kHandle ? kCursorHandle
                                         : kCursorArrow;
    return;
  }
  const ShortPoint pointer = view_->ViewToImagePoint(point, false);
  if (pointer == lastAccepted_)
    return;
  DrawOutline();
  const int16_t step = static_cast<int16_t>(startAngle_ - AngleAbout(pivot_, pointer));
  Shape candidate;
  int inside = 0;
  for (int i = 0; i < kPoints; ++i) {
    RotatePointAboutCenter(candidate[i].x, candidate[i].y, start_[i].x, start_[i].y, pivot_.x, pivot_.y,
                           total_ + step);
    if (i < kHandleCount && bounds_.Contains(candidate[i].x, candidate[i].y))
      ++inside;
  }
  if (inside >= 2) {
    shape_ = candidate;
    lastStep_ = step;
    lastAccepted_ = pointer;
  }
  DrawOutline();
}

void FreeRotateTool::ButtonUp(SDXImageView&, ShortPoint, int) {
  if (!dragging_)
    return;
  dragging_ = false;
  DrawOutline();
  outlineShown_ = handlesShown_ = false;
  MakePreview();
  outlineShown_ = handlesShown_ = true;
  DrawOutline();
}

void FreeRotateTool::MakePreview() {
  ImageDocumentModel* model = Model();
  if (!model)
    return;
  if (previewShown_) {
    model->StepUndo();
    previewShown_ = false;
  }
  if (!model->TakeSnapshot())
    return;
  if (model->GetBaseImage() == model->GetWorkingImage())
    model->LiftSelection(true);
  Image* working = model->GetWorkingImage();
  int16_t minX = 32767, minY = 32767;
  for (int i = kTopLeft; i <= kBottomLeft; ++i) {
    minX = std::min(minX, shape_[i].x);
    minY = std::min(minY, shape_[i].y);
  }
  const int16_t total = FoldAngle(int32_t(total_) + lastStep_);
  bool made = false;
  if (working) {
    std::unique_ptr<Image> unturned(working->Clone());
    RotatedView turned;
    if (unturned && turned.Attach(*unturned, total) == kStatusOk) {
      working->Release();
      made = working->CopyFrom(turned, nullptr) == kStatusOk;
    }
  }
  if (!made) {
    // The picture keeps its last state: the step goes again.
    model->StepUndo();
    model->History().ClearRedo();
    platform::ShowMessageBox("There is not enough memory to turn the picture.", nullptr,
                             platform::kMbOk | platform::kMbIconError);
    return;
  }
  previewShown_ = true;
  total_ = total;
  lastStep_ = 0;
  model->SetItemRect(working, ShortRect(minX, minY, static_cast<int16_t>(minX + working->Width()),
                                        static_cast<int16_t>(minY + working->Height())));
}

void FreeRotateTool::Commit() {
  ImageDocumentModel* model = Model();
  if (!model)
    return;
  Image* base = model->GetBaseImage();
  Image* working = model->GetWorkingImage();
  if (!base || !working)
    return;
  if (hadMask_) {
    if (base != working)
      working->SetHasMask(true);
  } else {
    // The whole picture turned: the picture takes the turned size.
    bool copied = false;
    std::unique_ptr<Image> old(base->Clone());
    ScaledView scaled;
    if (old && scaled.AttachScaled(*old, working->Width(), working->Height(), kScaleBilinear) == kStatusOk) {
      base->Release();
      copied = base->CopyFrom(scaled, nullptr) == kStatusOk;
    }
    if (copied)
      model->SetItemRect(working, ShortRect(0, 0, working->Width(), working->Height()));
    model->MergeFloatingItem();
    if (copied && view_)
      view_->ImageDocument()->UpdateViewLayouts();
  }
  if (SDXImageDocument* doc = view_ ? view_->ImageDocument() : nullptr) {
    doc->SetModified(true);
    doc->RedrawViews();
  }
}

void FreeRotateTool::BeforeImageChange(SDXImageView*) {
  if (outlineShown_)
    DrawOutline();
  outlineShown_ = false;
  if (previewShown_) {
    Commit();
    ReleaseSelf();
  }
  Reset();
}

void FreeRotateTool::ToggleOverlay() {
  if (outlineShown_)
    DrawOutline();
}

void FreeRotateTool::SetView(SDXImageView* view) {
  ImageTool::SetView(view);
  Activate(view);
}

void FreeRotateTool::ViewDeactivated(SDXImageView* view) {
  BeforeImageChange(view);
  ReleaseSelf();
}

void FreeRotateTool::ViewDestroyed(SDXImageView* view) {
  ImageTool::ViewDestroyed(view);
  BeforeImageChange(view);
  ReleaseSelf();
}
