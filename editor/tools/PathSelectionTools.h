#pragma once
// The selection tools that follow the pointer's path: the lasso, whose path
// closes into the selection, and the magic wand, whose path gathers seeds:
// the colours under all seeds are accepted, and the area connected to the
// last one is selected.

#include <array>

#include "editor/tools/SelectionTool.h"

class PathSelectionTool : public SelectionTool {
 public:
  bool ButtonDown(SDXImageView& view, ShortPoint point, int keys) override;
  void MouseMove(SDXImageView& view, ShortPoint point, int keys) override;
  void ButtonUp(SDXImageView& view, ShortPoint point, int keys) override;
  void Deactivate() override;

 protected:
  using SelectionTool::SelectionTool;
  void DrawShape() override;
  // The path's points in picture coordinates, at least one.
  virtual void Finish(std::vector<ShortPoint>& points) = 0;

 private:
  std::vector<ShortPoint> points_;
};

class LassoSelectionTool : public PathSelectionTool {
 public:
  static constexpr uint32_t kKind = 0x20003;
  LassoSelectionTool();

 private:
  void Finish(std::vector<ShortPoint>& points) override;
};

class MagicWandTool : public PathSelectionTool {
 public:
  static constexpr uint32_t kKind = 0x20004;
  struct Params {
    // Below and above channel 0, then channel 1, then channel 2.
    std::array<uint16_t, 6> tolerance{32, 32, 32, 32, 32, 32};
  };

  MagicWandTool();
  uint16_t ParamSize() const override { return sizeof(Params); }
  uint16_t GetParams(void* out) const override;
  void SetParams(const void* block) override;

 private:
  void Finish(std::vector<ShortPoint>& points) override;

  Params params_;
};
