#pragma once
// The camera sheet's thumbnail view: each cell shows the picture's camera
// name (or its number in the folder) above the thumbnail and the camera's
// date below; the camera's pop-up menus and drag-out.

#include "browser/CaptionedContactSheet.h"

class CorvaneCameraContactSheet : public CaptionedContactSheet {
 public:
  std::string NameLine(ImageKey key) override;
  std::string DateLine(ImageKey key) override;

 protected:
  const browser::PopupMenus* ContextMenus() const override;
  // The camera drag-out of the selected pictures.
  void DragSelected() override;
};
