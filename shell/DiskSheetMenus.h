#pragma once
// The main window's menus while the disk sheet's page is selected.

class wxMenuBar;

namespace shell {

wxMenuBar* MakeDiskSheetMenus();

}  // namespace shell
