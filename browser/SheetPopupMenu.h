#pragma once
// The pop-up menus of a contact sheet's views. A right click (or the menu
// key) on a picture selects it alone unless it is selected already; then
// comes the menu for one picture, for several, or for the empty space. The
// main window owns the menu, so its commands and their enabled states take
// the route of the main menu's: to the active document.

#include <wx/gdicmn.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "framework/drawing/ShortPoint.h"

class ContactSheetPane;
class SDXContactSheetDocument;
class wxMenu;
class wxWindow;

namespace browser {

// The three menus of a source's views and the function that makes one.
struct PopupMenus {
  int onePicture;
  int pictures;
  int emptySpace;
  std::unique_ptr<wxMenu> (*make)(int menu);
};

// Selects as a click on the picture at `index` (none: empty space) does for
// a menu, and answers the menu that applies.
int ChoosePopupMenu(SDXContactSheetDocument& doc, std::optional<int32_t> index, const PopupMenus& menus);

// The chosen menu, its items enabled and checked as the main window's
// update rules say.
std::unique_ptr<wxMenu> PreparePopupMenu(ContactSheetPane& view, std::optional<int32_t> index,
                                         const PopupMenus& menus);

// Shows the menu at a point of the window (client coordinates) and answers
// the id of the item chosen, wxID_NONE when none was.
using PopupChooser = std::function<int(wxWindow& owner, wxMenu& menu, wxPoint point)>;
// Tests choose without a menu on the screen; an empty chooser restores the
// user's.
void SetPopupChooser(PopupChooser chooser);

// PreparePopupMenu, then the menu at the view's client point; the chosen
// command goes to the main window.
void ShowPopupMenu(ContactSheetPane& view, ShortPoint point, std::optional<int32_t> index, const PopupMenus& menus);

}  // namespace browser
