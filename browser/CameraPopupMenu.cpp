#include "browser/CameraPopupMenu.h"

#include <wx/menu.h>

#include "browser/SheetCommands.h"

namespace browser {

std::unique_ptr<wxMenu> MakeCameraPopupMenu(int menu) {
  auto items = std::make_unique<wxMenu>();
  if (menu == kMenuEmptySpace) {
    items->Append(commands::kSelectAll, "Select &All");
    items->Append(commands::kSelectNone, "Select &None");
    return items;
  }
  items->Append(commands::kOpenSelected, "&Open...");
  items->Append(wxID_PRINT, "&Print...");
  items->AppendSeparator();
  items->Append(commands::kDownloadSelected, menu == kMenuOnePicture ? "&Download..." : "&Download");
  items->Append(commands::kDeleteSelected, "De&lete");
  auto* protect = new wxMenu;
  protect->AppendCheckItem(commands::kProtectOn, "&On");
  protect->AppendCheckItem(commands::kProtectOff, "O&ff");
  items->AppendSubMenu(protect, "P&rotect");
  if (menu == kMenuOnePicture) {
    items->AppendSeparator();
    items->Append(commands::kProperties, "Proper&ties...");
  }
  return items;
}

}  // namespace browser
