#pragma once
// The page of an image view: it fits the picture by zooming out (1:f, f up
// to 8) and shows the document's file name with the zoom as its tab's
// title, the full path as the tab's tooltip.

#include <wx/string.h>

#include "framework/docview/SDXDocFrameWindow.h"
#include "framework/drawing/ZoomSteps.h"

class SDXImageView;

class SDXImageFrameWindow : public SDXDocFrameWindow {
 public:
  SDXImageFrameWindow(wxDocument* doc, SDXImageView* view, wxNotebook* pages);

  // The zoomed picture, with room for the scroll bars it then needs.
  void GetContentRect(wxRect& rect) override;
  // Chooses the zoom that fits the picture into the available area.
  bool AdjustContentRect(const ShortRect& current, const ShortRect& available, ShortRect& wanted) override;
  // The zoom-out factor f of 1:f the page shows a picture of that size at in
  // an area of that size.
  virtual int FitFactorFor(int width, int height, int areaWidth, int areaHeight) const;
  // The factor for a picture of that size in this page: in the tab
  // container's area while the page has not yet been given its own, which is
  // never larger.
  int FitFactorInPage(int width, int height) const;
  // Fits, then lays the view out at the zoom chosen.
  void FitToContent() override;
  // While the view shows the zoom the fit chose (the user has not zoomed).
  bool FitStillHeld() const override;
  // The tab shows the file name and the suffix, the tooltip the path.
  void UpdateTitle() override;
  // " (%d%%)" for the zoom; empty at 1:1 for the base frame.
  virtual wxString TitleSuffix(ZoomRatio zoom) const;
  // " (%d%%)" for any zoom.
  static wxString PercentSuffix(ZoomRatio zoom);

 protected:
  SDXImageView* ImageView() const;
  // The current rectangle's top-left extended by the view's extent, cut to
  // the available area.
  ShortRect ExtentAt(const ShortRect& current, const ShortRect& available) const;

 private:
  ZoomRatio fittedZoom_{1, 1};
};
