#include "editor/view/SDXImageView.h"

#include <algorithm>

#include "editor/document/SDXImageDocument.h"
#include "editor/view/ImagePrint.h"
#include "editor/view/HandlerGuard.h"
#include "editor/view/SDXCorvaneFrameWindow.h"
#include "framework/app/CommandIds.h"
#include "framework/app/DocumentKinds.h"
#include "framework/hooks/CommandNumbers.h"
#include "framework/drawing/DrawingDevice.h"
#include "editor/core/masks/OutlineBits.h"
#include "editor/tools/ToolCursors.h"
#include "editor/tools/ToolManager.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/drawing/StripePattern.h"

namespace {

int16_t Clamp16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

ImageTool* ActiveTool() {
  ToolManager* manager = ToolManager::Instance();
  return manager ? manager->GetActiveTool() : nullptr;
}

}  // namespace

SDXImageView::~SDXImageView() {
  outlineTimer_.Stop();
  if (ToolManager* manager = ToolManager::Instance())
    manager->ViewDestroyed(this);
}

SDXDocFrameWindow* SDXImageView::CreateFrame(wxDocument* doc, wxNotebook* pages) {
  return new SDXCorvaneFrameWindow(doc, this, pages);
}

uint32_t SDXImageView::GetViewKind() const { return kImageDocumentKind; }

void SDXImageView::AttachDocument() {
  doc_ = dynamic_cast<SDXImageDocument*>(GetDocument());
  if (doc_)
    ComputeExtent();
  if (Canvas() && !outlineTimer_.IsRunning()) {
    outlinePattern_ = framework::StripePatternAt(outlineStep_);
    outlineTimer_.SetOwner(Canvas());
    outlineTimer_.Start(kOutlinePeriodMs);
  }
}

void SDXImageView::UpdateLayout() {
  ScrollViewBase::UpdateLayout();
  OnChangeFilename();
}

void SDXImageView::OnChangeFilename() {
  if (auto* frame = dynamic_cast<SDXImageFrameWindow*>(Frame()))
    frame->UpdateTitle();
}

void SDXImageView::ComputeExtent() {
  const ShortPoint size = PictureSize();
  if (size == ShortPoint{}) {
    extent_ = client_;
    visible_ = client_;
    return;
  }
  const double ratio = double(zoom_.numerator) / zoom_.denominator;
  const auto width = Clamp16(int32_t(ratio * size.x));
  const auto height = Clamp16(int32_t(ratio * size.y));
  extent_ = ShortRect(0, 0, width, height);
  client_.right = std::min(client_.right, width);
  client_.bottom = std::min(client_.bottom, height);
  const int32_t visibleWidth = client_.right - client_.left;
  const int32_t visibleHeight = client_.bottom - client_.top;
  const int32_t left = std::max(0, std::min<int32_t>(visible_.left, width - visibleWidth));
  const int32_t top = std::max(0, std::min<int32_t>(visible_.top, height - visibleHeight));
  visible_ = ShortRect(Clamp16(left), Clamp16(top), Clamp16(left + visibleWidth), Clamp16(top + visibleHeight));
}

void SDXImageView::SetZoom(ZoomRatio zoom) {
  zoom_ = zoom;
  ComputeExtent();
}

void SDXImageView::SetZoomAround(ShortPoint imagePoint, ZoomRatio zoom) {
  SetZoom(zoom);
  UpdateLayout();
  const int32_t width = visible_.right - visible_.left;
  const int32_t height = visible_.bottom - visible_.top;
  const int32_t centreX = int32_t(imagePoint.x) * zoom.numerator / zoom.denominator;
  const int32_t centreY = int32_t(imagePoint.y) * zoom.numerator / zoom.denominator;
  const int32_t left = std::max(0, std::min(centreX - width / 2, extent_.right - width));
  const int32_t top = std::max(0, std::min(centreY - height / 2, extent_.bottom - height));
  visible_ = ShortRect(Clamp16(left), Clamp16(top), Clamp16(left + width), Clamp16(top + height));
  UpdateScrollBars();
  InvalidateArea(nullptr);
}

ShortPoint SDXImageView::ViewToImagePoint(ShortPoint point, bool upperEdge) const {
  const int32_t round = upperEdge ? zoom_.numerator - 1 : 0;
  return {Clamp16(((int32_t(point.x) + visible_.left) * zoom_.denominator + round) / zoom_.numerator),
          Clamp16(((int32_t(point.y) + visible_.top) * zoom_.denominator + round) / zoom_.numerator)};
}

ShortPoint SDXImageView::ImageToViewPoint(ShortPoint point, bool upperEdge) const {
  const int32_t round = upperEdge ? zoom_.denominator - 1 : 0;
  return {Clamp16((int32_t(point.x) * zoom_.numerator + round) / zoom_.denominator - visible_.left),
          Clamp16((int32_t(point.y) * zoom_.numerator + round) / zoom_.denominator - visible_.top)};
}

ShortRect SDXImageView::ViewToImage(const ShortRect& rect) const {
  const ShortPoint topLeft = ViewToImagePoint({rect.left, rect.top}, false);
  const ShortPoint bottomRight = ViewToImagePoint({rect.right, rect.bottom}, true);
  return ShortRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

ShortRect SDXImageView::ImageToView(const ShortRect& rect) const {
  const ShortPoint topLeft = ImageToViewPoint({rect.left, rect.top}, false);
  const ShortPoint bottomRight = ImageToViewPoint({rect.right, rect.bottom}, true);
  return ShortRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void SDXImageView::DrawContent(DrawingDevice& device, const ShortRect& area) {
  ShortRect grown = area;
  grown.Inflate(1, 1);
  if (DrawItems(device, grown) == kStatusOk)
    return;
  // Short of memory for the whole area: again in tiles, row by row.
  for (int32_t top = grown.top; top < grown.bottom; top += kRetryTile)
    for (int32_t left = grown.left; left < grown.right; left += kRetryTile) {
      const ShortRect tile(static_cast<int16_t>(left), static_cast<int16_t>(top),
                           static_cast<int16_t>(std::min<int32_t>(left + kRetryTile, grown.right)),
                           static_cast<int16_t>(std::min<int32_t>(top + kRetryTile, grown.bottom)));
      DrawItems(device, tile);
    }
}

ImageStatus SDXImageView::DrawItems(DrawingDevice& device, const ShortRect& area) {
  if (!doc_)
    return kStatusOk;
  if (Image* provisional = doc_->Model().GetProvisionalImage()) {
    // The reduced picture stretched over the whole one's place.
    const ShortPoint size = PictureSize();
    return device.DrawImageRect(ImageToView(ShortRect(0, 0, size.x, size.y)), *provisional, provisional->Bounds(),
                                nullptr);
  }
  ItemListUndoEntry* entry = dynamic_cast<ItemListUndoEntry*>(doc_->Model().History().Current());
  if (!entry)
    return kStatusOk;
  device_ = &device;
  ImageStatus status = kStatusOk;
  int index = 0;
  for (FloatingItem* item = entry->NextItemOfKind(nullptr, FloatingItem::kBitmap); item && status == kStatusOk;
       item = entry->NextItemOfKind(item, FloatingItem::kBitmap)) {
    device.SetMasked(index++ != 0);
    status = item->Draw(*this, area);
  }
  device.SetMasked(false);
  for (FloatingItem* item = entry->NextItemOfKind(nullptr, FloatingItem::kText); item && status == kStatusOk;
       item = entry->NextItemOfKind(item, FloatingItem::kText))
    status = item->Draw(*this, area);
  device_ = nullptr;
  return status;
}

ImageStatus SDXImageView::DrawImageRect(const ShortRect& destination, Image& image, const ShortRect& source) {
  return device_ ? device_->DrawImageRect(destination, image, source, nullptr) : kStatusOk;
}

ImageStatus SDXImageView::DrawText(const TextObject& text, const ShortRect&, const ShortRect& clip) {
  if (!device_)
    return kStatusOk;
  const ShortRect place = ImageToView(text.placement);
  ShortRect destination;
  if (!destination.Intersect(place, clip))
    return kStatusOk;
  Image* shown = screenText_.Render(text, zoom_, {static_cast<int16_t>(place.right - place.left),
                                                  static_cast<int16_t>(place.bottom - place.top)});
  if (!shown)
    return kStatusOk;
  ShortRect source = destination;
  source.Offset(static_cast<int16_t>(-place.left), static_cast<int16_t>(-place.top));
  device_->SetMasked(true);
  const ImageStatus status = device_->DrawImageRect(destination, *shown, source, nullptr);
  device_->SetMasked(false);
  return status;
}

ShortPoint SDXImageView::PictureSize() const {
  return doc_ ? ShortPoint{doc_->Model().PictureWidth(), doc_->Model().PictureHeight()} : ShortPoint{};
}

bool SDXImageView::CanStepZoom(bool in) const {
  const ZoomSteps* steps = ZoomSteps::Instance();
  if (!steps || PictureSize() == ShortPoint{})
    return false;
  return in ? steps->CanZoomIn(PictureSize(), zoom_, 0) : steps->CanZoomOut(PictureSize(), zoom_, 0);
}

void SDXImageView::StepZoom(bool in) {
  const ZoomSteps* steps = ZoomSteps::Instance();
  if (!steps || PictureSize() == ShortPoint{})
    return;
  ZoomRatio next;
  const int status =
      in ? steps->ZoomIn(PictureSize(), zoom_, next, 0) : steps->ZoomOut(PictureSize(), zoom_, next, 0);
  if (status != 0 || next == zoom_)
    return;
  if (steps->ZoomsAboutCentre()) {
    const int32_t centreX = (int32_t(visible_.left) + visible_.right) / 2;
    const int32_t centreY = (int32_t(visible_.top) + visible_.bottom) / 2;
    SetZoomAround({Clamp16(centreX * zoom_.denominator / zoom_.numerator),
                   Clamp16(centreY * zoom_.denominator / zoom_.numerator)},
                  next);
  } else {
    SetZoom(next);
  }
  UpdateLayout();
}

bool SDXImageView::TryBefore(wxEvent& event) {
  if (HandlePrintCommand(event, doc_))
    return true;
  const int32_t command = framework::CommandOf(event.GetId());
  if (command == commands::kZoomIn || command == commands::kZoomOut) {
    const bool in = command == commands::kZoomIn;
    if (event.GetEventType() == wxEVT_MENU) {
      StepZoom(in);
      return true;
    }
    if (event.GetEventType() == wxEVT_UPDATE_UI) {
      static_cast<wxUpdateUIEvent&>(event).Enable(CanStepZoom(in));
      return true;
    }
  }
  return ScrollViewBase::TryBefore(event);
}

// --- tools

void SDXImageView::Guarded(const std::function<void(ImageTool&)>& call) {
  // Tools wait for the full picture.
  if (doc_ && doc_->Model().IsProvisional())
    return;
  if (ImageTool* tool = ActiveTool())
    RunGuarded([&] { call(*tool); });
}

bool SDXImageView::SetCursorAt(ShortPoint point, int keyFlags) {
  bool shown = false;
  Guarded([&](ImageTool& tool) { shown = tool.SetCursor(*this, point, keyFlags); });
  if (!shown)
    ShowCursor(kCursorArrow);
  return true;
}

bool SDXImageView::OnMouseDown(ShortPoint point, int, int keyFlags) {
  bool capture = false;
  Guarded([&](ImageTool& tool) { capture = tool.ButtonDown(*this, point, keyFlags); });
  return capture;
}

void SDXImageView::OnMouseMove(ShortPoint point, int keyFlags) {
  Guarded([&](ImageTool& tool) {
    tool.MouseMove(*this, point, keyFlags);
    tool.SetCursor(*this, point, keyFlags);
  });
}

void SDXImageView::OnMouseUp(ShortPoint point, int keyFlags) {
  Guarded([&](ImageTool& tool) { tool.ButtonUp(*this, point, keyFlags); });
}

void SDXImageView::OnMouseDoubleClick(ShortPoint point, int, int keyFlags) {
  Guarded([&](ImageTool& tool) { tool.DoubleClick(*this, point, keyFlags); });
}

void SDXImageView::OnViewActivated() {
  ScrollViewBase::OnViewActivated();
  if (Canvas())
    Canvas()->SetFocus();
  if (ToolManager* manager = ToolManager::Instance())
    manager->AttachView(this);
  if (doc_)
    UndoList::SetActive(&doc_->Model().History());
}

void SDXImageView::OnViewDeactivated() {
  ScrollViewBase::OnViewDeactivated();
  if (ToolManager* manager = ToolManager::Instance())
    manager->ViewDeactivated(this);
}

void SDXImageView::ShowCursor(int cursorId) {
  if (Canvas())
    Canvas()->SetCursor(ToolCursor(cursorId));
}

// --- outlines

void SDXImageView::DrawOnSurface(framework::DeviceContext&, const ShortRect&) {
  DrawOutlines();
  if (ImageTool* tool = ActiveTool(); tool && tool->View() == this)
    tool->ToggleOverlay();
}

void SDXImageView::OnOtherTimer(int timerId) {
  if (timerId == outlineTimer_.GetId())
    AdvanceOutlines();
}

void SDXImageView::AdvanceOutlines() {
  // Each view keeps its own step, so the stripes move one pixel a tick
  // however many pages are open.
  outlinePattern_ = framework::StripePatternAt(++outlineStep_);
  // The tool's inverted feedback comes off and goes back over the new outline.
  ImageTool* tool = ActiveTool();
  if (tool && tool->View() != this)
    tool = nullptr;
  if (tool)
    tool->ToggleOverlay();
  DrawOutlines();
  if (tool)
    tool->ToggleOverlay();
}

void SDXImageView::DrawOutlines() {
  ItemListUndoEntry* entry = doc_ ? dynamic_cast<ItemListUndoEntry*>(doc_->Model().History().Current()) : nullptr;
  if (!entry)
    return;
  for (FloatingItem* item = entry->NextItemOfKind(nullptr, FloatingItem::kBitmap); item;
       item = entry->NextItemOfKind(item, FloatingItem::kBitmap)) {
    auto& bitmap = static_cast<FloatingBitmapItem&>(*item);
    if (bitmap.GetImage() && bitmap.GetImage()->HasMask())
      DrawOutline(bitmap, ImageToViewPoint({item->rect.left, item->rect.top}, false), false);
  }
}

void SDXImageView::InvertItemOutline(FloatingBitmapItem& item, int16_t dx, int16_t dy) {
  const ShortPoint origin = ImageToViewPoint(
      {static_cast<int16_t>(item.rect.left + dx), static_cast<int16_t>(item.rect.top + dy)}, false);
  DrawOutline(item, origin, true);
}

void SDXImageView::DrawOutline(FloatingBitmapItem& item, ShortPoint origin, bool invert) {
  ViewCanvas* canvas = Canvas();
  framework::DeviceContext* surface = canvas ? canvas->Surface() : nullptr;
  Image* image = item.GetImage();
  if (!surface || !image)
    return;
  SpanRegion& region = item.Outline();
  if (!region.IsBuiltFor(zoom_) && region.Build(zoom_, *image) != kStatusOk)
    return;
  OutlineBits bits;
  const framework::DeviceRect visible = canvas->VisibleRect();
  if (!bits.Render(region, zoom_, origin.x, origin.y, visible.Width(), visible.Height()))
    return;
  const auto op = invert ? framework::BlockOp::kInvertWhereSet : framework::BlockOp::kPatternWhereSet;
  for (int32_t by = 0; by < bits.BlockRows(); ++by)
    for (int32_t bx = 0; bx < bits.BlocksAcross(); ++bx) {
      if (!bits.IsMarked(bx, by))
        continue;
      const framework::BitBlock block{.data = bits.BlockBits(bx, by),
                                      .bytesPerRow = bits.BytesPerRow(),
                                      .width = OutlineBits::kBlockWidth,
                                      .height = OutlineBits::kBlockHeight};
      const int32_t x = bx * OutlineBits::kBlockWidth;
      const int32_t y = by * OutlineBits::kBlockHeight;
      surface->DrawBitBlock(block, x, y, op, &outlinePattern_);
      canvas->Invalidate({x, y, x + block.width, y + block.height});
    }
}
