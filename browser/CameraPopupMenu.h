#pragma once
// The pop-up menus of the camera views: one picture, several pictures, or
// the empty space between them.

#include "browser/SheetPopupMenu.h"

namespace browser {

inline constexpr int kMenuOnePicture = 612;
inline constexpr int kMenuPictures = 616;
inline constexpr int kMenuEmptySpace = 916;

std::unique_ptr<wxMenu> MakeCameraPopupMenu(int menu);

inline constexpr PopupMenus kCameraPopupMenus{kMenuOnePicture, kMenuPictures, kMenuEmptySpace, MakeCameraPopupMenu};

}  // namespace browser
