#pragma once
// The camera sheet's thumbnail view: 4:3 thumbnail boxes with the picture's
// name above and its date below, panorama and sequence numbers, a raised
// frame per cell, the camera's pop-up menus and the camera drag-out.

#include <string>

#include "browser/SDXContactSheet.h"

class CorvaneCameraContactSheet : public SDXContactSheet {
 public:
  void DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) override;
  void OnContextMenuAt(ShortPoint point) override;

  // The texts a cell shows: the name line, the date line and the number of
  // a panorama or sequence (empty when none).
  struct CellTexts {
    std::string name;
    std::string date;
    std::string mark;
  };
  CellTexts TextsOf(ImageKey key);

 protected:
  // The camera drag-out of the selected pictures.
  void DragSelected() override;
  browser::CellSizes SetCellSizes(int32_t mode) override;

 private:
  void DrawCellCaptions(framework::DeviceContext& surface, const ShortRect& cell, ImageKey key);

  int16_t lineHeight_ = 20;
};
