#pragma once
// The disk sheet's details table: the columns of the "Disk Details" setting;
// the disk's pop-up menus.

#include "browser/SDXContactSheetTable.h"

class CorvaneDiskContactSheetTable : public SDXContactSheetTable {
 protected:
  const browser::PopupMenus* ContextMenus() const override;
  std::vector<int32_t> ColumnKinds() const override;
  // The column leaves the setting too.
  void ColumnRemoved(int32_t kind) override;
};
