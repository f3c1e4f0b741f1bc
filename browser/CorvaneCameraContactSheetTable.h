#pragma once
// The camera sheet's details table: the columns of "Camera Details", blank
// rows while the camera connection is lost, the camera's pop-up menus and
// the camera drag-out.

#include "browser/SDXContactSheetTable.h"

class CorvaneCameraContactSheetTable : public SDXContactSheetTable {
 public:
  void DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) override;

 protected:
  const browser::PopupMenus* ContextMenus() const override;
  // The camera drag-out of the selected pictures.
  void DragSelected() override;
  std::vector<int32_t> ColumnKinds() const override;
  void ColumnRemoved(int32_t kind) override;
};
