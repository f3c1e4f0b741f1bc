#include "framework/docview/ViewCanvas.h"

#include <wx/dcclient.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "framework/app/SettingsChangedEvent.h"
#include "framework/drawing/WxDeviceContext.h"
#include "framework/docview/ViewBase.h"

namespace {

ShortPoint PointOf(const wxMouseEvent& event) { return ShortPoint::FromPoint(event.GetX(), event.GetY()); }

framework::ScrollRequest RequestOf(wxEventType type) {
  using framework::ScrollRequest;
  if (type == wxEVT_SCROLLWIN_LINEUP) return ScrollRequest::kLineBack;
  if (type == wxEVT_SCROLLWIN_LINEDOWN) return ScrollRequest::kLineForward;
  if (type == wxEVT_SCROLLWIN_PAGEUP) return ScrollRequest::kPageBack;
  if (type == wxEVT_SCROLLWIN_PAGEDOWN) return ScrollRequest::kPageForward;
  if (type == wxEVT_SCROLLWIN_THUMBTRACK) return ScrollRequest::kThumbTrack;
  if (type == wxEVT_SCROLLWIN_THUMBRELEASE) return ScrollRequest::kThumbRelease;
  if (type == wxEVT_SCROLLWIN_TOP) return ScrollRequest::kStart;
  if (type == wxEVT_SCROLLWIN_BOTTOM) return ScrollRequest::kEnd;
  return ScrollRequest::kEndScroll;
}

}  // namespace

ViewCanvas::ViewCanvas(wxWindow* parent, ViewBase* view)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(),
               wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      view_(view) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &ViewCanvas::OnPaint, this);
  Bind(wxEVT_SIZE, &ViewCanvas::OnSize, this);
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_RIGHT_DOWN})
    Bind(type, &ViewCanvas::OnMouse, this);
  Bind(wxEVT_MOUSEWHEEL, &ViewCanvas::OnWheel, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &ViewCanvas::OnCaptureLost, this);
  Bind(wxEVT_TIMER, &ViewCanvas::OnTimer, this);
  for (const auto& type : {wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP,
                           wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE,
                           wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM})
    Bind(type, &ViewCanvas::OnScroll, this);
  Bind(wxEVT_SET_CURSOR, &ViewCanvas::OnSetCursor, this);
  Bind(wxEVT_KEY_DOWN, &ViewCanvas::OnKey, this);
  Bind(wxEVT_KEY_UP, &ViewCanvas::OnKey, this);
  Bind(wxEVT_CONTEXT_MENU, &ViewCanvas::OnContextMenu, this);
  Bind(EVT_SETTINGS_CHANGED, &ViewCanvas::OnOptionsChanged, this);
}

ViewCanvas::~ViewCanvas() {
  if (view_)
    view_->ForgetCanvas();
}

framework::DeviceContext* ViewCanvas::Surface() { return surface_.Width() > 0 ? &surface_ : nullptr; }

framework::DeviceRect ViewCanvas::VisibleRect() const { return {0, 0, surface_.Width(), surface_.Height()}; }

void ViewCanvas::Invalidate(const framework::DeviceRect& area) {
  RefreshRect(wxRect(area.left, area.top, area.Width(), area.Height()), false);
}

void ViewCanvas::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (!view_)
    return;
  const wxRect box = GetUpdateRegion().GetBox();
  framework::WxDeviceContext window(dc);
  view_->PaintUpdateRect(window, {box.x, box.y, box.GetRight() + 1, box.GetBottom() + 1});
}

void ViewCanvas::OnSize(wxSizeEvent& event) {
  const wxSize size = GetClientSize();
  surface_.Resize(std::max(size.x, 0), std::max(size.y, 0));
  if (view_)
    view_->HandleSize(size.x, size.y);
  event.Skip();
}

void ViewCanvas::OnMouse(wxMouseEvent& event) {
  if (!view_)
    return;
  const ShortPoint point = PointOf(event);
  const int flags = KeyFlags(event.ShiftDown(), event.ControlDown());
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    SetFocus();
    view_->HandleLeftDown(point, flags);
  } else if (type == wxEVT_LEFT_UP) {
    view_->HandleLeftUp(point, flags);
  } else if (type == wxEVT_LEFT_DCLICK) {
    view_->HandleLeftDoubleClick(point, flags);
  } else if (type == wxEVT_MOTION) {
    view_->HandleMouseMove(point, flags);
    // The toolkit starts a drag only inside a mouse event: with the button
    // held, the move that carries the pointer out tells the leave.
    if (event.LeftIsDown() && !GetClientRect().Contains(event.GetPosition()))
      view_->HandleWatchTick(false, HasCapture());
  } else if (type == wxEVT_RIGHT_DOWN) {
    view_->HandleRightDown(point, event.LeftIsDown());
  }
}

void ViewCanvas::OnWheel(wxMouseEvent& event) {
  const int delta = event.GetWheelDelta();
  if (!view_ || delta <= 0)
    return;
  wheelRest_ += event.GetWheelRotation();
  const int notches = wheelRest_ / delta;
  wheelRest_ -= notches * delta;
  if (notches == 0)
    return;
  const int orientation = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? wxHORIZONTAL : wxVERTICAL;
  // A turn away from the user scrolls up (back); the horizontal wheel's positive turn goes right.
  view_->HandleWheel(orientation, orientation == wxHORIZONTAL ? -notches : notches, event.GetLinesPerAction());
}

void ViewCanvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
  if (view_)
    view_->HandleCaptureLost();
}

bool ViewCanvas::PointerInside() const {
  const wxPoint screen = wxGetMousePosition();
  const wxPoint client = ScreenToClient(screen);
  return GetClientRect().Contains(client) && wxFindWindowAtPoint(screen) == this;
}

void ViewCanvas::OnTimer(wxTimerEvent& event) {
  if (!view_)
    return;
  if (event.GetId() == view_->TimerId()) {
    // With the button held the moves tell the leave (see OnMouse).
    if (!wxGetMouseState().LeftIsDown())
      view_->HandleWatchTick(PointerInside(), HasCapture());
  }
  else
    view_->OnOtherTimer(event.GetId());
}

void ViewCanvas::OnScroll(wxScrollWinEvent& event) {
  if (view_)
    view_->OnScrollRequest(event.GetOrientation(), RequestOf(event.GetEventType()), event.GetPosition());
}

void ViewCanvas::OnSetCursor(wxSetCursorEvent& event) {
  const ShortPoint point = ShortPoint::FromPoint(event.GetX(), event.GetY());
  const int flags = KeyFlags(wxGetKeyState(WXK_SHIFT), wxGetKeyState(WXK_CONTROL));
  if (!view_ || !view_->SetCursorAt(point, flags))
    event.Skip();
}

void ViewCanvas::OnKey(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  const bool menuKey = code == WXK_MENU || (code == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT);
  if (view_ && menuKey && event.GetEventType() == wxEVT_KEY_DOWN) {
    view_->OnContextMenuKey();
    return;
  }
  if (view_ && (code == WXK_SHIFT || code == WXK_CONTROL || code == WXK_ALT)) {
    const wxPoint client = ScreenToClient(wxGetMousePosition());
    view_->SetCursorAt(ShortPoint::FromPoint(client.x, client.y),
                       KeyFlags(wxGetKeyState(WXK_SHIFT), wxGetKeyState(WXK_CONTROL)));
  }
  event.Skip();
}

void ViewCanvas::OnContextMenu(wxContextMenuEvent& event) {
  // The right button has had its own event; this one comes from the keyboard.
  if (view_ && event.GetPosition() == wxDefaultPosition)
    view_->OnContextMenuKey();
  else
    event.Skip();
}

void ViewCanvas::OnOptionsChanged(wxCommandEvent& event) {
  if (view_)
    view_->OnOptionsChanged(event.GetInt());
  event.Skip();
}
