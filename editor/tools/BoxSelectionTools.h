#pragma once
// The selection tools dragged out as a box: the rectangle and the ellipse
// inscribed in it. A click clears the selection.

#include "editor/tools/SelectionTool.h"

class BoxSelectionTool : public SelectionTool {
 public:
  bool ButtonDown(SDXImageView& view, ShortPoint point, int keys) override;
  void ButtonUp(SDXImageView& view, ShortPoint point, int keys) override;
  void MouseMove(SDXImageView& view, ShortPoint point, int keys) override;

 protected:
  using SelectionTool::SelectionTool;
  void DrawShape() override;
  // The box from the drag's start to its last position, normalised; its
  // right and bottom are its last column and row.
  ShortRect Box() const;
  // The box in client coordinates, inverted.
  virtual void DrawBox(const ShortRect& client) const = 0;
  // The polygon of the shape in the box.
  virtual std::vector<ShortPoint> Outline(const ShortRect& box) const = 0;
};

class RectangleSelectionTool : public BoxSelectionTool {
 public:
  static constexpr uint32_t kKind = 0x20000;
  RectangleSelectionTool();

 private:
  void DrawBox(const ShortRect& client) const override;
  std::vector<ShortPoint> Outline(const ShortRect& box) const override;
};

class CircleSelectionTool : public BoxSelectionTool {
 public:
  static constexpr uint32_t kKind = 0x20001;
  CircleSelectionTool();

 private:
  void DrawBox(const ShortRect& client) const override;
  std::vector<ShortPoint> Outline(const ShortRect& box) const override;
};
