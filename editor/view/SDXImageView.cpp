#include "editor/view/SDXImageView.h"

#include <algorithm>

#include "editor/document/SDXImageDocument.h"
#include "editor/view/SDXCorvaneFrameWindow.h"
#include "framework/app/CommandIds.h"
#include "framework/app/DocumentKinds.h"
#include "framework/hooks/CommandNumbers.h"
#include "framework/drawing/DrawingDevice.h"

namespace {

int16_t Clamp16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

}  // namespace

SDXDocFrameWindow* SDXImageView::CreateFrame(wxDocument* doc, wxNotebook* pages) {
  return new SDXCorvaneFrameWindow(doc, this, pages);
}

uint32_t SDXImageView::GetViewKind() const { return kImageDocumentKind; }

void SDXImageView::AttachDocument() {
  doc_ = dynamic_cast<SDXImageDocument*>(GetDocument());
  if (doc_)
    ComputeExtent();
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
  Image* base = doc_ ? doc_->Model().GetBaseImage() : nullptr;
  if (!base) {
    extent_ = client_;
    visible_ = client_;
    return;
  }
  const double ratio = double(zoom_.numerator) / zoom_.denominator;
  const auto width = Clamp16(int32_t(ratio * base->Width()));
  const auto height = Clamp16(int32_t(ratio * base->Height()));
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
  DrawItems(device, grown);
}

ImageStatus SDXImageView::DrawItems(DrawingDevice& device, const ShortRect& area) {
  if (!doc_)
    return kStatusOk;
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

// Floating text shows once the text tool draws it on the surface.
ImageStatus SDXImageView::DrawText(const TextObject&, const ShortRect&, const ShortRect&) { return kStatusOk; }

ShortPoint SDXImageView::PictureSize() const {
  Image* base = doc_ ? doc_->Model().GetBaseImage() : nullptr;
  return base ? ShortPoint{base->Width(), base->Height()} : ShortPoint{};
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
