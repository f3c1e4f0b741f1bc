#pragma once
// The view base of the image view: scrolls in pixels (a line of 8, a page of
// the client size), follows the thumb while it is dragged, and asks the
// derived view for the cursor.

#include "framework/docview/ViewBase.h"

class ScrollViewBase : public ViewBase {
 public:
  // Total size the extent, page the client size; the visible rectangle kept
  // inside the extent.
  void UpdateScrollBars() override;
  void OnScrollRequest(int orientation, framework::ScrollRequest request, int32_t thumb) override;
  // Pixel views scroll the system's lines a notch.
  int32_t WheelLines(int32_t notches, int32_t linesPerAction) const override { return notches * linesPerAction; }
};
