#pragma once
// Scrolls the view by dragging the picture, which follows the pointer and
// stops at the picture's edges.

#include "editor/tools/ImageTool.h"

class PanTool : public ImageTool {
 public:
  static constexpr uint32_t kKind = 0x10000003;

  PanTool();

  bool SetCursor(SDXImageView& view, ShortPoint point, int keys) override;
  bool ButtonDown(SDXImageView& view, ShortPoint point, int keys) override;
  void ButtonUp(SDXImageView& view, ShortPoint point, int keys) override;
  void DoubleClick(SDXImageView&, ShortPoint, int) override {}
  void MouseMove(SDXImageView& view, ShortPoint point, int keys) override;

 private:
  bool dragging_ = false;
  ShortPoint last_;
};
