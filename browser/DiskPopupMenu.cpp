#include "browser/DiskPopupMenu.h"

#include <wx/menu.h>

#include "browser/SheetCommands.h"
#include "framework/app/CommandIds.h"

namespace browser {

namespace {

void Append(wxMenu& menu, int32_t command, const char* text) {
  menu.Append(framework::WxIdOf(command), wxString::FromUTF8(text));
}

}  // namespace

std::unique_ptr<wxMenu> MakeDiskPopupMenu(int menu) {
  auto items = std::make_unique<wxMenu>();
  if (menu == kDiskMenuEmptySpace) {
    Append(*items, commands::kSelectAll, "Select &All");
    Append(*items, commands::kSelectNone, "Select &None");
    Append(*items, commands::kSlideshow, "Sl&ideshow");
    return items;
  }
  const bool one = menu == kDiskMenuOnePicture;
  Append(*items, commands::kOpenSelected, one ? "&Open" : "&Open...");
  Append(*items, commands::kDeleteSelected, "De&lete");
  if (one)
    Append(*items, commands::kRename, "Re&name...");
  Append(*items, commands::kFilePrint, "&Print...");
  auto* rotate = new wxMenu;
  Append(*rotate, commands::kRotateRight, "&Clockwise 90\u00b0");
  Append(*rotate, commands::kRotateLeft, "Coun&terclockwise 90\u00b0");
  items->AppendSubMenu(rotate, "&Rotate");
  if (one)
    Append(*items, commands::kProperties, "Proper&ties...");
  return items;
}

}  // namespace browser
