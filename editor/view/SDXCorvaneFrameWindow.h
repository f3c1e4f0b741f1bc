#pragma once
// The program's image page: it opens pictures at actual size when the
// "Image Window Size" setting is 0, and always shows the zoom percentage.

#include "editor/view/SDXImageFrameWindow.h"

class SDXCorvaneFrameWindow : public SDXImageFrameWindow {
 public:
  using SDXImageFrameWindow::SDXImageFrameWindow;

  bool AdjustContentRect(const ShortRect& current, const ShortRect& available, ShortRect& wanted) override;
  wxString TitleSuffix(ZoomRatio zoom) const override;
};
