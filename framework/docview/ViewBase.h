#pragma once
// The view bases of the main program: a document/view view with a canvas
// window (both scroll bars) that turns mouse events into virtual operations
// with a 16-bit point and key flags, composes its content off screen, and
// keeps its scrolling state in three 16-bit rectangles.
//
// The canvas keeps a client-sized surface. Content that needs drawing is the
// pending update (InvalidateArea); a paint draws it onto the surface through
// a BufferedScreenDevice, lets the view draw on the surface itself within it
// (DrawOnSurface), and copies the damaged part of the surface to the window. Feedback drawn on the surface (rubber bands, outlines) is only
// copied, never drawn over.
//
// ViewBase scrolls its vertical extent in the derived view's own unit (rows
// of thumbnails); ScrollViewBase (ScrollViewBase.h) scrolls in pixels.

#include <wx/docview.h>
#include <wx/timer.h>

#include <cstdint>

#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/IdleClient.h"
#include "framework/drawing/ShortPoint.h"
#include "framework/docview/ScrollRules.h"
#include "imagecore/base/ShortRect.h"

class DrawingDevice;
class wxNotebook;
class SDXDocFrameWindow;
class ViewCanvas;

// Key flags passed with every mouse operation.
inline constexpr int kKeyFlagShift = 0x400;
inline constexpr int kKeyFlagControl = 0x1000;
int KeyFlags(bool shift, bool control);

// The message codes OnMouseDown and OnMouseDoubleClick are given.
inline constexpr int kMessageLeftDown = 0x201;
inline constexpr int kMessageLeftDoubleClick = 0x203;

class ViewBase : public wxView, public IdleClient {
 public:
  ViewBase();
  ~ViewBase() override;

  // Makes the view's page in the main window (CreateFrame) and its canvas.
  bool OnCreate(wxDocument* doc, long flags) override;
  // The frame of the view's page; the image and contact-sheet views make
  // their own kinds.
  virtual SDXDocFrameWindow* CreateFrame(wxDocument* doc, wxNotebook* pages);
  // The first update attaches the document and lays the frame out; every
  // update asks for the whole client area to be drawn again.
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void OnDraw(wxDC*) override {}
  void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
  bool OnIdle() override { return false; }

  virtual void AttachDocument() = 0;
  // Lays the frame out, computes the extent, updates the bars, redraws all.
  virtual void UpdateLayout();
  // The cursor for a point of the client area; true when one was set.
  virtual bool SetCursorAt(ShortPoint point, int keyFlags);
  virtual void OnMouseDoubleClick(ShortPoint, int /*message*/, int /*keyFlags*/) {}
  // True asks for the mouse capture.
  virtual bool OnMouseDown(ShortPoint, int /*message*/, int /*keyFlags*/) { return false; }
  virtual void OnMouseMove(ShortPoint, int /*keyFlags*/) {}
  virtual void OnMouseUp(ShortPoint, int /*keyFlags*/) {}
  virtual void NotifyView(int32_t, int32_t) {}
  // Starts the 10 ms pointer-leave timer.
  virtual void WatchPointerLeave();
  // Stops it.
  virtual void OnPointerLeft();
  // Draws that part of the view (client coordinates) with the device.
  virtual void DrawContent(DrawingDevice& device, const ShortRect& area) = 0;
  // After DrawContent: floating items and outlines.
  virtual void DrawOverlays(DrawingDevice&, const ShortRect&) {}
  // After the buffered copy, straight on the surface within that part (client
  // coordinates): text, lines, frames and fills, and outlines that are
  // toggled, which the copy would wipe.
  virtual void DrawOnSurface(framework::DeviceContext&, const ShortRect&) {}
  virtual void OnOtherTimer(int /*timerId*/) {}
  virtual void OnViewActivated() { active_ = true; }
  virtual void OnViewDeactivated() { active_ = false; }
  // That rectangle (the whole client area for null) must be drawn again.
  virtual void InvalidateArea(const ShortRect* rect);
  // Sets the extent and the visible size from the content and the client.
  virtual void ComputeExtent() = 0;
  virtual void ScrollBy(int32_t dx, int32_t dy);
  // The right button at a point of the client area.
  virtual void OnContextMenuAt(ShortPoint) {}
  // The menu key or Shift+F10.
  virtual void OnContextMenuKey() {}
  // A notice of changed options (framework/settings/OptionsNotices.h).
  virtual void OnOptionsChanged(int /*notice*/) {}
  virtual void UpdateScrollBars();
  virtual uint32_t GetViewKind() const = 0;
  // Copies out and empties the pending update; false when it is empty.
  virtual bool TakePendingRect(framework::DeviceRect& rect);
  // Draws the pending update onto the surface, then copies `damaged` (the
  // whole client area when empty) to the window context.
  virtual void PaintUpdateRect(framework::DeviceContext& window, const framework::DeviceRect& damaged);
  // A scroll request for one bar.
  virtual void OnScrollRequest(int orientation, framework::ScrollRequest request, int32_t thumb);
  // The lines a wheel turned by `notches` scrolls: one row a notch here.
  virtual int32_t WheelLines(int32_t notches, int32_t /*linesPerAction*/) const { return notches; }

  // Mouse and timer events from the canvas.
  void HandleLeftDown(ShortPoint point, int keyFlags);
  void HandleLeftUp(ShortPoint point, int keyFlags);
  void HandleLeftDoubleClick(ShortPoint point, int keyFlags);
  void HandleMouseMove(ShortPoint point, int keyFlags);
  void HandleRightDown(ShortPoint point, bool leftDown);
  // The wheel turned by whole notches, positive away from the user.
  void HandleWheel(int orientation, int32_t notches, int32_t linesPerAction);
  void HandleCaptureLost();
  // One tick of the leave watch: the pointer inside the view, the capture held.
  void HandleWatchTick(bool pointerInside, bool captured);
  // The canvas changed size.
  void HandleSize(int width, int height);

  // The canvas is being destroyed (with its page or the main window).
  void ForgetCanvas();

  ViewCanvas* Canvas() const { return canvas_; }
  SDXDocFrameWindow* Frame() const;
  int TimerId() const { return timerId_; }
  bool IsActive() const { return active_; }
  bool IsWatchingPointer() const { return watching_; }
  const ShortRect& Client() const { return client_; }
  const ShortRect& Extent() const { return extent_; }
  const ShortRect& Visible() const { return visible_; }
  int32_t LineStep() const { return lineStep_; }

 protected:
  int32_t lineStep_ = 16;
  bool active_ = false;
  bool watching_ = false;
  int timerId_;
  ShortRect client_;
  ShortRect extent_;
  ShortRect visible_;
  framework::DeviceRect pending_;

 private:
  ViewCanvas* canvas_ = nullptr;
  wxTimer watchTimer_;
  bool attached_ = false;
};
