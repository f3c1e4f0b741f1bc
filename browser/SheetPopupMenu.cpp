#include "browser/SheetPopupMenu.h"

#include <wx/menu.h>
#include <wx/toplevel.h>

#include "browser/ContactSheetPane.h"
#include "browser/SDXContactSheetDocument.h"
#include "framework/docview/ViewCanvas.h"

namespace browser {

namespace {

int ChooseOnScreen(wxWindow& owner, wxMenu& menu, wxPoint point) {
  return owner.GetPopupMenuSelectionFromUser(menu, point);
}

PopupChooser& Chooser() {
  static PopupChooser chooser = ChooseOnScreen;
  return chooser;
}

// The main window, which routes commands to the active document.
wxWindow* OwnerOf(ContactSheetPane& view) { return view.Canvas() ? wxGetTopLevelParent(view.Canvas()) : nullptr; }

}  // namespace

int ChoosePopupMenu(SDXContactSheetDocument& doc, std::optional<int32_t> index, const PopupMenus& menus) {
  if (!index || *index < 0 || *index >= doc.ImageCount())
    return menus.emptySpace;
  const ImageKey key = doc.KeyAt(*index);
  if (!doc.IsSelected(key)) {
    doc.ClearSelection();
    doc.Select(key);
  }
  return doc.SelectedCount() == 1 ? menus.onePicture : menus.pictures;
}

std::unique_ptr<wxMenu> PreparePopupMenu(ContactSheetPane& view, std::optional<int32_t> index,
                                         const PopupMenus& menus) {
  auto* doc = static_cast<SDXContactSheetDocument*>(view.GetDocument());
  wxWindow* owner = OwnerOf(view);
  if (!doc || !doc->SortedKeys() || !owner)
    return nullptr;
  std::unique_ptr<wxMenu> menu = menus.make(ChoosePopupMenu(*doc, index, menus));
  menu->UpdateUI(owner->GetEventHandler());
  return menu;
}

void SetPopupChooser(PopupChooser chooser) { Chooser() = chooser ? std::move(chooser) : ChooseOnScreen; }

void ShowPopupMenu(ContactSheetPane& view, ShortPoint point, std::optional<int32_t> index, const PopupMenus& menus) {
  std::unique_ptr<wxMenu> menu = PreparePopupMenu(view, index, menus);
  if (!menu)
    return;
  wxWindow* owner = OwnerOf(view);
  const wxPoint at = owner->ScreenToClient(view.Canvas()->ClientToScreen(wxPoint(point.x, point.y)));
  const int chosen = Chooser()(*owner, *menu, at);
  if (chosen == wxID_NONE)
    return;
  wxCommandEvent command(wxEVT_MENU, chosen);
  command.SetEventObject(owner);
  owner->GetEventHandler()->ProcessEvent(command);
}

}  // namespace browser
