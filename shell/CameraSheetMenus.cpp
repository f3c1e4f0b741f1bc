#include "shell/CameraSheetMenus.h"

#include <wx/menu.h>

#include "browser/SheetCommands.h"
#include "framework/app/DocumentKinds.h"
#include "framework/app/FrameworkApp.h"
#include "framework/docview/SDXAppFrameWindow.h"
#include "shell/FrameCommands.h"

namespace shell {
namespace {

wxMenuBar* MakeCameraSheetMenus() {
  auto* file = new wxMenu;
  file->Append(commands::kOpenSelected, "&Open...\tCtrl+O");
  file->AppendSeparator();
  file->Append(wxID_PRINT, "&Print...\tCtrl+P");
  file->Append(kPrintSetupCommand, "P&rint Setup...");
  file->AppendSeparator();
  file->Append(wxID_EXIT, "E&xit");

  auto* edit = new wxMenu;
  edit->Append(commands::kSelectAll, "Select &All\tCtrl+A");
  edit->Append(commands::kSelectNone, "Select &None");
  edit->AppendSeparator();
  edit->Append(commands::kDeleteSelected, "De&lete ");
  auto* protect = new wxMenu;
  protect->AppendCheckItem(commands::kProtectOn, "&On");
  protect->AppendCheckItem(commands::kProtectOff, "O&ff");
  edit->AppendSubMenu(protect, "&Protect");
  edit->AppendSeparator();
  edit->Append(commands::kProperties, "Proper&ties...\tF3");

  auto* view = new wxMenu;
  view->AppendRadioItem(commands::kLargeThumbnails, "&Large Thumbnails");
  view->AppendRadioItem(commands::kSmallThumbnails, "S&mall Thumbnails");
  view->AppendRadioItem(commands::kDetails, "&Details");
  view->AppendSeparator();
  auto* sort = new wxMenu;
  sort->AppendRadioItem(commands::kSortName, "by &Name");
  sort->AppendRadioItem(commands::kSortSize, "by &Size");
  sort->AppendRadioItem(commands::kSortDate, "by &Date");
  sort->AppendRadioItem(commands::kSortType, "by &Type");
  view->AppendSubMenu(sort, "&Sort");
  view->AppendSeparator();
  view->AppendCheckItem(kToolbarCommand, "&Toolbar");
  view->AppendCheckItem(kStatusBarCommand, "&Status Bar");

  auto* camera = new wxMenu;
  camera->Append(commands::kDownloadSelected, "Download &Selected Images...");
  camera->Append(commands::kDownloadAll, "&Download All Images...");
  camera->AppendSeparator();
  camera->Append(commands::kRefresh, "&Refresh\tF5");
  camera->Append(commands::kCameraSettings, "Camera Se&ttings...");

  auto* help = new wxMenu;
  help->Append(kIndexCommand, "&Index");

  auto* menus = new wxMenuBar;
  menus->Append(file, "&File");
  menus->Append(edit, "&Edit");
  menus->Append(view, "&View");
  menus->Append(camera, "&Camera");
  menus->Append(help, "&Help");
  return menus;
}

}  // namespace

void RegisterCameraSheetMenus(SDXAppFrameWindow& frame) { frame.SetKindMenus(kCameraSheetKind, MakeCameraSheetMenus); }

}  // namespace shell
