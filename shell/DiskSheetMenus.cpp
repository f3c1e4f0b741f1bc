#include "shell/DiskSheetMenus.h"

#include <wx/menu.h>

#include "browser/SheetCommands.h"
#include "framework/app/CommandIds.h"
#include "framework/app/FrameworkApp.h"
#include "shell/FrameCommands.h"
#include "shell/MenuItems.h"

namespace shell {

wxMenuBar* MakeDiskSheetMenus() {
  wxMenu* file = MakeMenu({{commands::kOpenSelected, "&Open...\tCtrl+O"},
                           kSeparator,
                           {commands::kFilePrint, "&Print...\tCtrl+P"},
                           {kPrintSetupCommand, "P&rint Setup..."},
                           kSeparator,
                           {wxID_EXIT, "E&xit"}});
  wxMenu* edit = MakeMenu({{commands::kDeleteSelected, "De&lete \tDel"},
                           {commands::kRename, "Re&name\tF2"},
                           kSeparator,
                           {commands::kSelectAll, "Select &All\tCtrl+A"},
                           {commands::kSelectNone, "Select &None\tCtrl+N"},
                           kSeparator,
                           {commands::kFindList, "&Find...\tCtrl+F"}});
  wxMenu* view = MakeMenu({{commands::kLargeThumbnails, "&Large Thumbnails", Item::kCheck},
                           {commands::kSmallThumbnails, "S&mall Thumbnails", Item::kCheck},
                           {commands::kDetails, "&Details", Item::kCheck},
                           kSeparator});
  view->AppendSubMenu(MakeMenu({{commands::kSortName, "&Name", Item::kCheck},
                                {commands::kSortSize, "&Size", Item::kCheck},
                                {commands::kSortDate, "&Date", Item::kCheck},
                                {commands::kSortType, "&Type", Item::kCheck}}),
                      "Sort &By");
  view->AppendSeparator();
  view->Append(framework::WxIdOf(commands::kSlideshow), "Sl&ideshow");
  view->Append(framework::WxIdOf(kRefreshCommand), "&Refresh\tF5");
  view->AppendSeparator();
  view->Append(framework::WxIdOf(kOptionsCommand), "&Options...");
  view->AppendSeparator();
  view->AppendCheckItem(kToolbarCommand, "&Toolbar");
  view->AppendCheckItem(kStatusBarCommand, "&Status Bar");
  auto* image = new wxMenu;
  image->AppendSubMenu(MakeMenu({{commands::kRotateRight, "&Clockwise 90\u00b0"},
                                 {commands::kRotateLeft, "Coun&terclockwise 90\u00b0"},
                                 {commands::kRotate180, "&180\u00b0"}}),
                       "&Rotate");
  image->Append(framework::WxIdOf(commands::kResize), "Resi&ze...");
  image->Append(framework::WxIdOf(commands::kConvert), "Con&vert Format...");
  image->Append(framework::WxIdOf(commands::kWallpaper), "&Wallpaper");
  image->Append(framework::WxIdOf(commands::kProperties), "Proper&ties...\tF3");
  wxMenu* camera =
      MakeMenu({{kDownloadAllCommand, "&Download All Images..."}, {kCameraSettingsCommand, "Camera &Settings..."}});
  camera->AppendSubMenu(
      MakeMenu({{commands::kProtectOn, "&On", Item::kCheck}, {commands::kProtectOff, "O&ff", Item::kCheck}}),
      "&Protect");
  wxMenu* window = MakeMenu({{kCloseAllCommand, "Close &All"}});
  wxMenu* help = MakeMenu({{kIndexCommand, "&Index"}, {kAboutCommand, "&About..."}});

  auto* menus = new wxMenuBar;
  menus->Append(file, "&File");
  menus->Append(edit, "&Edit");
  menus->Append(view, "&View");
  menus->Append(image, "&Image");
  menus->Append(camera, "&Camera");
  menus->Append(window, "&Window");
  menus->Append(help, "&Help");
  return menus;
}

}  // namespace shell
