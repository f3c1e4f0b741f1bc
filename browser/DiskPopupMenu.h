#pragma once
// The pop-up menus of the disk views: one picture, several pictures, or the
// empty space between them.

#include "browser/SheetPopupMenu.h"

namespace browser {

inline constexpr int kDiskMenuOnePicture = 615;
inline constexpr int kDiskMenuPictures = 614;
inline constexpr int kDiskMenuEmptySpace = 915;

std::unique_ptr<wxMenu> MakeDiskPopupMenu(int menu);

inline constexpr PopupMenus kDiskPopupMenus{kDiskMenuOnePicture, kDiskMenuPictures, kDiskMenuEmptySpace,
                                            MakeDiskPopupMenu};

}  // namespace browser
