#pragma once
// The pop-up menus of the camera views: one picture, several pictures, or
// the empty space between them.

#include <optional>

#include "framework/docview/ViewBase.h"

class SDXContactSheetDocument;
class wxMenu;

namespace browser {

inline constexpr int kMenuOnePicture = 612;
inline constexpr int kMenuPictures = 616;
inline constexpr int kMenuEmptySpace = 916;

// A right click on the picture at `index` (none: empty space) selects it
// alone unless it is selected already; the menu that then applies.
int ChooseCameraPopupMenu(SDXContactSheetDocument& doc, std::optional<int32_t> index);
wxMenu* MakeCameraPopupMenu(int menu);
// Chooses the menu and shows it at the client point of the view; its
// command goes through the main window's routing.
void ShowCameraPopupMenu(ViewBase& view, ShortPoint point, std::optional<int32_t> index);

}  // namespace browser
