#pragma once
// Selects a polygon placed vertex by vertex: the first edge is dragged out,
// then every release places the next vertex while the edge from the last one
// follows the pointer; a double click closes the polygon. A first plain
// click clears the selection and starts nothing.

#include "editor/tools/SelectionTool.h"

class PolygonSelectionTool : public SelectionTool {
 public:
  static constexpr uint32_t kKind = 0x20002;

  PolygonSelectionTool();

  bool SetCursor(SDXImageView& view, ShortPoint point, int keys) override;
  bool ButtonDown(SDXImageView& view, ShortPoint point, int keys) override;
  void ButtonUp(SDXImageView& view, ShortPoint point, int keys) override;
  void DoubleClick(SDXImageView& view, ShortPoint point, int keys) override;
  void MouseMove(SDXImageView& view, ShortPoint point, int keys) override;
  void BeforeImageChange(SDXImageView* view) override;
  // A fresh polygon, unless the tool is active already.
  void Activate(SDXImageView* view) override;
  void SetView(SDXImageView* view) override;

 private:
  void DrawShape() override;
  // Adds the anchor unless it is the vertex placed before it.
  void AddAnchor();

  std::vector<ShortPoint> points_;
  ShortPoint anchor_;          // the vertex placed last, not yet listed
  ShortPoint previousAnchor_;
  bool inProgress_ = false;
};
