#pragma once
// The scrolling view of an image document: draws the document's floating
// items at a zoom ratio through the buffered screen device and maps between
// its own coordinates and the picture's.

#include <cstdint>

#include "editor/core/undo/ItemCanvas.h"
#include "framework/docview/ScrollViewBase.h"
#include "framework/drawing/ZoomSteps.h"

class SDXImageDocument;

class SDXImageView : public ScrollViewBase, public ItemCanvas {
 public:
  SDXImageView() = default;

  SDXDocFrameWindow* CreateFrame(wxDocument* doc, wxNotebook* pages) override;
  void AttachDocument() override;
  // Lays out as the base does, then shows the zoom in the page's title.
  void UpdateLayout() override;
  // The page keeps its own title (file name and zoom).
  void OnChangeFilename() override;
  void DrawContent(DrawingDevice& device, const ShortRect& area) override;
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
  // The base picture's size; (0, 0) without one.
  ShortPoint PictureSize() const;

  // The bitmap items in stacking order, floating ones through their masks.
  ImageStatus DrawItems(DrawingDevice& device, const ShortRect& area);

  SDXImageDocument* doc_ = nullptr;
  DrawingDevice* device_ = nullptr;  // borrowed while the items draw
  ZoomRatio zoom_;
};
