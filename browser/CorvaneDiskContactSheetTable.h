#pragma once
// The disk sheet's details table: the columns of the "Disk Details" setting.

#include "browser/SDXContactSheetTable.h"

class CorvaneDiskContactSheetTable : public SDXContactSheetTable {
 protected:
  std::vector<int32_t> ColumnKinds() const override;
  // The column leaves the setting too.
  void ColumnRemoved(int32_t kind) override;
};
