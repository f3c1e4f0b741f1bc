#pragma once
// The scrolling view of an image document: draws the document's floating
// items at a zoom ratio through the buffered screen device and maps between
// its own coordinates and the picture's.

#include <wx/timer.h>

#include <cstdint>
#include <functional>

#include "editor/core/undo/ItemCanvas.h"
#include "editor/text/ScreenText.h"
#include "framework/docview/ScrollViewBase.h"
#include "framework/drawing/ZoomSteps.h"

class FloatingBitmapItem;
class ImageTool;
class SDXImageDocument;

class SDXImageView : public ScrollViewBase, public ItemCanvas {
 public:
  SDXImageView() = default;
  // Tells the tool manager first.
  ~SDXImageView() override;

  SDXDocFrameWindow* CreateFrame(wxDocument* doc, wxNotebook* pages) override;
  void AttachDocument() override;
  // Lays out as the base does, then shows the zoom in the page's title.
  void UpdateLayout() override;
  // The page keeps its own title (file name and zoom).
  void OnChangeFilename() override;
  void DrawContent(DrawingDevice& device, const ShortRect& area) override;
  // The selection outlines, then the active tool's feedback.
  void DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) override;

  // The view's mouse events go to the active tool; without one the arrow
  // shows and presses do nothing.
  bool SetCursorAt(ShortPoint point, int keyFlags) override;
  bool OnMouseDown(ShortPoint point, int message, int keyFlags) override;
  void OnMouseMove(ShortPoint point, int keyFlags) override;
  void OnMouseUp(ShortPoint point, int keyFlags) override;
  void OnMouseDoubleClick(ShortPoint point, int message, int keyFlags) override;
  void OnOtherTimer(int timerId) override;
  // Keyboard focus, the tools and the undo list memory trims last.
  void OnViewActivated() override;
  void OnViewDeactivated() override;

  // Shows one of the tools' cursors on the view.
  void ShowCursor(int cursorId);
  // The outline of the item's selection moved by (dx, dy) picture pixels,
  // inverted: drawn twice it is gone.
  void InvertItemOutline(FloatingBitmapItem& item, int16_t dx, int16_t dy);
  // The marching outlines one step on.
  void AdvanceOutlines();
  // The stripes the outlines are drawn with now.
  const framework::BrushPattern& OutlinePattern() const { return outlinePattern_; }
  // The period of the marching outlines.
  static constexpr int kOutlinePeriodMs = 100;
  // The side of the tiles a failed drawing is made again in.
  static constexpr int32_t kRetryTile = 256;
  // The zoomed picture's extent; the client cut to it, the visible part
  // kept inside it.
  void ComputeExtent() override;
  uint32_t GetViewKind() const override;

  void SetZoom(ZoomRatio zoom);
  ZoomRatio GetZoom() const { return zoom_; }
  // Zooms with the image point at the centre of the visible part, kept
  // inside the extent.
  void SetZoomAround(ShortPoint imagePoint, ZoomRatio zoom);

  // Image and view points; the upper edge rounds up, for the right and
  // bottom of a rectangle.
  ShortPoint ViewToImagePoint(ShortPoint point, bool upperEdge) const;
  ShortPoint ImageToViewPoint(ShortPoint point, bool upperEdge) const;
  ShortRect ViewToImage(const ShortRect& rect) const override;
  ShortRect ImageToView(const ShortRect& rect) const override;
  ImageStatus DrawImageRect(const ShortRect& destination, Image& image, const ShortRect& source) override;
  ImageStatus DrawText(const TextObject& text, const ShortRect& area, const ShortRect& clip) override;

  SDXImageDocument* ImageDocument() const { return doc_; }

  // The next zoom step in or out, about the centre when the steps say so;
  // nothing when there is none.
  void StepZoom(bool in);
  bool CanStepZoom(bool in) const;

 protected:
  // Zoom In and Zoom Out by number; the rest goes to the document.
  bool TryBefore(wxEvent& event) override;

 private:
  // Runs a tool's handler, none while the picture is provisional; nothing
  // it throws leaves the event handler.
  void Guarded(const std::function<void(ImageTool&)>& call);
  // Draws the outline of every floating piece that has a selection.
  void DrawOutlines();
  // Draws the item's outline with its origin at the client point.
  void DrawOutline(FloatingBitmapItem& item, ShortPoint origin, bool invert);

  // The picture's size, also while it is provisional; (0, 0) without one.
  ShortPoint PictureSize() const;

  // The bitmap items in stacking order, floating ones through their masks.
  ImageStatus DrawItems(DrawingDevice& device, const ShortRect& area);

  SDXImageDocument* doc_ = nullptr;
  DrawingDevice* device_ = nullptr;  // borrowed while the items draw
  ZoomRatio zoom_;
  wxTimer outlineTimer_;
  uint32_t outlineStep_ = 0;
  framework::BrushPattern outlinePattern_{};
  ScreenText screenText_;  // the floating text at the zoom
};
