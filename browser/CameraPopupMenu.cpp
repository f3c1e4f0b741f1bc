#include "browser/CameraPopupMenu.h"

#include <wx/menu.h>
#include <wx/toplevel.h>

#include "browser/SDXContactSheetDocument.h"
#include "browser/SheetCommands.h"
#include "framework/docview/ViewCanvas.h"

namespace browser {

int ChooseCameraPopupMenu(SDXContactSheetDocument& doc, std::optional<int32_t> index) {
  if (!index || *index < 0 || *index >= doc.ImageCount())
    return kMenuEmptySpace;
  const ImageKey key = doc.KeyAt(*index);
  if (!doc.IsSelected(key)) {
    doc.ClearSelection();
    doc.Select(key);
  }
  return doc.SelectedCount() == 1 ? kMenuOnePicture : kMenuPictures;
}

wxMenu* MakeCameraPopupMenu(int menu) {
  auto* items = new wxMenu;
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

void ShowCameraPopupMenu(ViewBase& view, ShortPoint point, std::optional<int32_t> index) {
  auto* doc = static_cast<SDXContactSheetDocument*>(view.GetDocument());
  ViewCanvas* canvas = view.Canvas();
  if (!doc || !canvas)
    return;
  std::unique_ptr<wxMenu> menu(MakeCameraPopupMenu(ChooseCameraPopupMenu(*doc, index)));
  wxWindow* owner = wxGetTopLevelParent(canvas);
  owner->PopupMenu(menu.get(), owner->ScreenToClient(canvas->ClientToScreen(wxPoint(point.x, point.y))));
}

}  // namespace browser
