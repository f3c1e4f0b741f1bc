#pragma once
// The window of a view: both scroll bars, an off-screen surface of the
// client area's size, and every input event handed to its view. The mouse
// capture it takes is always paired with a capture-lost handler.

#include <wx/timer.h>
#include <wx/window.h>

#include "framework/drawing/FeedbackCanvas.h"
#include "framework/drawing/SurfaceDeviceContext.h"

class ViewBase;

class ViewCanvas : public wxWindow, public framework::FeedbackCanvas {
 public:
  ViewCanvas(wxWindow* parent, ViewBase* view);
  // Tells the view its window has gone.
  ~ViewCanvas() override;

  // The view has gone: events are no longer passed on.
  void ForgetView() { view_ = nullptr; }

  framework::SurfaceDeviceContext& SurfaceRef() { return surface_; }
  framework::DeviceContext* Surface() override;
  framework::DeviceRect VisibleRect() const override;
  void Invalidate(const framework::DeviceRect& area) override;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnSetCursor(wxSetCursorEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnOptionsChanged(wxCommandEvent& event);
  bool PointerInside() const;

  ViewBase* view_;
  framework::SurfaceDeviceContext surface_;
  // Wheel rotation short of a whole notch, kept for the next turn.
  int wheelRest_ = 0;
};
