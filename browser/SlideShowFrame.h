#pragma once
// The frame of a running slide show: the surface the slides are drawn on,
// copied to the window as the steps go; the show's timer; keys and clicks.

#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>

#include "browser/core/SlideCanvas.h"
#include "framework/drawing/DisplayImage.h"
#include "framework/drawing/SurfaceDeviceContext.h"

class wxEventLoopBase;

namespace browser {

class SlideShow;

class SlideShowFrame : public wxFrame, public SlideCanvas {
 public:
  // The frame over the screen's rectangle; `loop` is left when the show ends.
  SlideShowFrame(SlideShow& show, const wxRect& screen, wxEventLoopBase& loop);
  ~SlideShowFrame() override;

  void FillBackground(const ShortRect& rect, uint32_t colour) override;
  void DrawPicture(Image& picture, const ShortRect& source, const ShortRect& destination) override;
  void StepDrawn() override;
  void SlideDrawn() override;

  // Starts the show: the keyboard focus taken, the timer running.
  bool Start();

 private:
  void OnPaint(wxPaintEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnClose(wxCloseEvent& event);
  // Leaves the loop once the show has ended.
  void EndWhenStopped();
  void AddDrawn(const ShortRect& rect);
  // Shows the part of the surface drawn since the last time.
  void ShowDrawn();

  SlideShow& show_;
  wxEventLoopBase& loop_;
  wxWindow* canvas_ = nullptr;  // the whole frame: drawn on, keys and clicks
  wxTimer timer_;
  framework::SurfaceDeviceContext surface_;
  DisplayImage display_;
  framework::DeviceRect drawn_{};
  wxLongLong lastShown_ = 0;
};

}  // namespace browser
