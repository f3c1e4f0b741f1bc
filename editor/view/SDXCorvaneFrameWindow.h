#pragma once
// The program's image page: it opens pictures at actual size when the
// "Image Window Size" setting is 0, and always shows the zoom percentage.

#include "editor/view/SDXImageFrameWindow.h"

class SDXCorvaneFrameWindow : public SDXImageFrameWindow {
 public:
  using SDXImageFrameWindow::SDXImageFrameWindow;

  // 1 (actual size) while "Image Window Size" is 0.
  int FitFactorFor(int width, int height, int areaWidth, int areaHeight) const override;
  wxString TitleSuffix(ZoomRatio zoom) const override;
};
