#pragma once
// The disk sheet's thumbnail view: cells with the picture's name above its
// thumbnail and its capture date below.

#include "browser/SDXContactSheet.h"

class CorvaneDiskContactSheet : public SDXContactSheet {
 protected:
  browser::CellSizes SetCellSizes(int32_t mode) override;
};
