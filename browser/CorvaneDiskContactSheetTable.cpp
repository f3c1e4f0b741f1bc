#include "browser/CorvaneDiskContactSheetTable.h"

#include "browser/ApplicationServices.h"
#include "browser/DiskPopupMenu.h"
#include "framework/settings/AppSettings.h"

std::vector<int32_t> CorvaneDiskContactSheetTable::ColumnKinds() const {
  return browser::Services().Settings().DiskColumns();
}

void CorvaneDiskContactSheetTable::ColumnRemoved(int32_t kind) {
  browser::Services().Settings().RemoveDiskDetailsColumn(kind);
}

const browser::PopupMenus* CorvaneDiskContactSheetTable::ContextMenus() const { return &browser::kDiskPopupMenus; }
