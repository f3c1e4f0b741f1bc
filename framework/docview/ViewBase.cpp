#include "framework/docview/ViewBase.h"

#include <wx/notebook.h>

#include <algorithm>
#include <cstdlib>

#include "framework/drawing/BufferedScreenDevice.h"
#include "framework/app/FrameworkApp.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "framework/docview/ViewCanvas.h"

namespace {

constexpr int kFirstTimerId = 20000;
constexpr int kWatchPeriodMs = 10;
int g_nextTimerId = kFirstTimerId;  // interface thread only; ids are never reused

framework::DeviceRect Cut(const framework::DeviceRect& rect, const ShortRect& client) {
  return {std::max<int32_t>(rect.left, client.left), std::max<int32_t>(rect.top, client.top),
          std::min<int32_t>(rect.right, client.right), std::min<int32_t>(rect.bottom, client.bottom)};
}

}  // namespace

int KeyFlags(bool shift, bool control) { return (shift ? kKeyFlagShift : 0) | (control ? kKeyFlagControl : 0); }

ViewBase::ViewBase() : timerId_(g_nextTimerId++) {}

ViewBase::~ViewBase() {
  watchTimer_.Stop();
  if (canvas_)
    canvas_->ForgetView();
}

void ViewBase::ForgetCanvas() {
  watchTimer_.Stop();
  watchTimer_.SetOwner(nullptr);
  canvas_ = nullptr;
}

SDXDocFrameWindow* ViewBase::Frame() const { return dynamic_cast<SDXDocFrameWindow*>(GetFrame()); }

bool ViewBase::OnCreate(wxDocument* doc, long) {
  FrameworkApp* app = FrameworkApp::Instance();
  wxNotebook* pages = app ? app->DocumentPages() : nullptr;
  if (!pages)
    return false;
  SDXDocFrameWindow* frame = CreateFrame(doc, pages);
  canvas_ = new ViewCanvas(frame, this);
  frame->SetContent(canvas_);
  watchTimer_.SetOwner(canvas_, timerId_);
  frame->RecalcLayout();
  return true;
}

SDXDocFrameWindow* ViewBase::CreateFrame(wxDocument* doc, wxNotebook* pages) {
  return new SDXDocFrameWindow(doc, this, pages, doc->GetUserReadableName());
}

void ViewBase::OnUpdate(wxView*, wxObject*) {
  if (!attached_) {
    attached_ = true;
    AttachDocument();
    if (SDXDocFrameWindow* frame = Frame())
      frame->RecalcLayout();
    ComputeExtent();
    UpdateScrollBars();
  }
  InvalidateArea(nullptr);
}

void ViewBase::OnActivateView(bool activate, wxView*, wxView*) {
  if (activate && !active_)
    OnViewActivated();
  else if (!activate && active_)
    OnViewDeactivated();
  active_ = activate;
}

void ViewBase::UpdateLayout() {
  if (SDXDocFrameWindow* frame = Frame())
    frame->RecalcLayout();
  ComputeExtent();
  UpdateScrollBars();
  InvalidateArea(nullptr);
}

bool ViewBase::SetCursorAt(ShortPoint, int) { return false; }

void ViewBase::WatchPointerLeave() {
  watching_ = true;
  watchTimer_.Start(kWatchPeriodMs);
}

void ViewBase::OnPointerLeft() {
  watching_ = false;
  watchTimer_.Stop();
}

void ViewBase::InvalidateArea(const ShortRect* rect) {
  const framework::DeviceRect area =
      rect ? framework::DeviceRect{rect->left, rect->top, rect->right, rect->bottom}
           : framework::DeviceRect{client_.left, client_.top, client_.right, client_.bottom};
  if (area.IsEmpty())
    return;
  if (pending_.IsEmpty())
    pending_ = area;
  else
    pending_ = {std::min(pending_.left, area.left), std::min(pending_.top, area.top),
                std::max(pending_.right, area.right), std::max(pending_.bottom, area.bottom)};
  // The next paint draws the box around every area waiting; the window must
  // show all of it, not only the areas asked for.
  if (canvas_)
    canvas_->Invalidate(pending_);
}

void ViewBase::ScrollBy(int32_t dx, int32_t dy) {
  visible_.Offset(static_cast<int16_t>(dx), static_cast<int16_t>(dy));
  if (canvas_) {
    canvas_->SetScrollPos(wxHORIZONTAL, visible_.left);
    canvas_->SetScrollPos(wxVERTICAL, visible_.top);
  }
  InvalidateArea(nullptr);
  if (canvas_)
    canvas_->Update();
}

void ViewBase::UpdateScrollBars() {
  if (!canvas_)
    return;
  const int extentHeight = extent_.bottom - extent_.top;
  const int visibleHeight = visible_.bottom - visible_.top;
  if (visibleHeight < extentHeight)
    canvas_->SetScrollbar(wxVERTICAL, visible_.top, 1, extentHeight - visibleHeight + 1);
  else
    canvas_->SetScrollbar(wxVERTICAL, 0, 0, 0);
  const int extentWidth = extent_.right - extent_.left;
  const int visibleWidth = visible_.right - visible_.left;
  if (visibleWidth < extentWidth)
    canvas_->SetScrollbar(wxHORIZONTAL, visible_.left, 1, extentWidth - visibleWidth + 1);
  else
    canvas_->SetScrollbar(wxHORIZONTAL, 0, 0, 0);
}

void ViewBase::OnScrollRequest(int orientation, framework::ScrollRequest request, int32_t thumb) {
  if (orientation == wxVERTICAL) {
    const int32_t current = visible_.top;
    const int32_t result = framework::PlainVerticalScroll(request, current, visible_.bottom - visible_.top,
                                                          extent_.bottom - extent_.top, thumb);
    if (result != current)
      ScrollBy(0, result - current);
  } else {
    const int32_t current = visible_.left;
    const int32_t result = framework::PlainHorizontalScroll(request, current, visible_.right - visible_.left,
                                                            lineStep_, extent_.left, extent_.right, thumb);
    if (result != current)
      ScrollBy(result - current, 0);
  }
}

void ViewBase::HandleWheel(int orientation, int32_t notches, int32_t linesPerAction) {
  const int32_t lines = WheelLines(notches, linesPerAction);
  const auto request = lines > 0 ? framework::ScrollRequest::kLineBack : framework::ScrollRequest::kLineForward;
  for (int32_t i = 0; i < std::abs(lines); ++i)
    OnScrollRequest(orientation, request, 0);
}

bool ViewBase::TakePendingRect(framework::DeviceRect& rect) {
  if (pending_.IsEmpty())
    return false;
  rect = pending_;
  pending_ = {};
  return true;
}

void ViewBase::PaintUpdateRect(framework::DeviceContext& window, const framework::DeviceRect& damaged) {
  if (!canvas_)
    return;
  framework::SurfaceDeviceContext& surface = canvas_->SurfaceRef();
  framework::DeviceRect area;
  if (TakePendingRect(area)) {
    area = Cut(area, client_);
    if (!area.IsEmpty()) {
      const ShortRect drawn(static_cast<int16_t>(area.left), static_cast<int16_t>(area.top),
                            static_cast<int16_t>(area.right), static_cast<int16_t>(area.bottom));
      BufferedScreenDevice device;
      device.Attach(&surface);
      if (device.BeginDraw(drawn) == kStatusOk) {
        DrawContent(device, drawn);
        DrawOverlays(device, drawn);
        device.EndDraw();
      }
      device.Detach();
      surface.SetClip(&area);
      DrawOnSurface(surface, drawn);
      surface.SetClip(nullptr);
    }
  }
  const framework::DeviceRect whole{0, 0, surface.Width(), surface.Height()};
  surface.CopyTo(window, damaged.IsEmpty() ? whole : damaged);
}

// --- events from the canvas

void ViewBase::HandleLeftDown(ShortPoint point, int keyFlags) {
  if (!canvas_)
    return;
  if (!canvas_->HasCapture()) {
    if (wxWindow* holder = wxWindow::GetCapture())
      holder->ReleaseMouse();
  }
  if (OnMouseDown(point, kMessageLeftDown, keyFlags) && !canvas_->HasCapture())
    canvas_->CaptureMouse();
}

void ViewBase::HandleLeftUp(ShortPoint point, int keyFlags) {
  OnMouseUp(point, keyFlags);
  if (canvas_ && canvas_->HasCapture())
    canvas_->ReleaseMouse();
}

void ViewBase::HandleLeftDoubleClick(ShortPoint point, int keyFlags) {
  OnMouseDoubleClick(point, kMessageLeftDoubleClick, keyFlags);
}

void ViewBase::HandleMouseMove(ShortPoint point, int keyFlags) {
  if (!watching_)
    WatchPointerLeave();
  OnMouseMove(point, keyFlags);
}

void ViewBase::HandleRightDown(ShortPoint point, bool leftDown) {
  if (!leftDown)
    OnContextMenuAt(point);
}

void ViewBase::HandleCaptureLost() { OnMouseUp(ShortPoint{}, 0); }

void ViewBase::HandleWatchTick(bool pointerInside, bool captured) {
  if (!watching_ || pointerInside || captured)
    return;
  OnPointerLeft();
}

void ViewBase::HandleSize(int width, int height) {
  client_ = ShortRect(0, 0, static_cast<int16_t>(std::clamp(width, 0, 32767)),
                      static_cast<int16_t>(std::clamp(height, 0, 32767)));
  pending_ = {};
  InvalidateArea(nullptr);
  ComputeExtent();
  UpdateScrollBars();
}
