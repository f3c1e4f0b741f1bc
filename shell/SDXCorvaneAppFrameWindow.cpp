#include "shell/SDXCorvaneAppFrameWindow.h"

#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/utils.h>

#include <iterator>

#include "browser/SDXDiskTreeDoc.h"
#include "browser/SDXDriveView.h"
#include "framework/app/CommandIds.h"
#include "framework/app/DocumentKinds.h"
#include "framework/app/FrameworkApp.h"
#include "framework/drawing/EmbeddedPicture.h"
#include "framework/settings/AppSettings.h"
#include "shell/DiskSheetMenus.h"
#include "shell/FrameCommands.h"
#include "shell/ImageMenus.h"
#include "shell/MainApp.h"
#include "shell/ShellStrings.h"
#include "shell/SplitInfo.h"
#include "shell/TabDragSwitch.h"

extern const unsigned char kToolbarPicture[];
extern const size_t kToolbarPictureSize;
extern const unsigned char kAppIconPicture[];
extern const size_t kAppIconPictureSize;

namespace {

constexpr int kMinimumPaneSize = 50;
using shell::kIndexCommand;
using shell::kStatusBarCommand;
using shell::kToolbarCommand;
using shell::kAboutCommand;
constexpr int kNextPage = 61495;
constexpr int kPreviousPage = 61496;
constexpr int kButtonSize = 16;

enum class Button { kPush, kRadio, kSeparator };

struct ToolbarButton {
  int32_t command;  // 0 for a separator
  Button kind;
  const char* tip;
};

// In the order of the pictures in the toolbar strip.
constexpr ToolbarButton kToolbar[] = {
    {57601, Button::kPush, "Open"},
    {57603, Button::kPush, "Save"},
    {691, Button::kPush, "Go Up"},
    {0, Button::kSeparator, nullptr},
    {651, Button::kPush, "Properties"},
    {57607, Button::kPush, "Print"},
    {0, Button::kSeparator, nullptr},
    {57643, Button::kPush, "Undo"},
    {57644, Button::kPush, "Redo"},
    {0, Button::kSeparator, nullptr},
    {57635, Button::kPush, "Cut"},
    {57634, Button::kPush, "Copy"},
    {0, Button::kSeparator, nullptr},
    {32890, Button::kPush, "Rotate 90\u00b0 Right"},
    {32889, Button::kPush, "Rotate 90\u00b0 Left"},
    {0, Button::kSeparator, nullptr},
    {33552, Button::kRadio, "Pan"},
    {33421, Button::kRadio, "Rectangle Selection"},
    {33422, Button::kRadio, "Circle Selection"},
    {33424, Button::kRadio, "Polygon Selection"},
    {33423, Button::kRadio, "Lasso Selection"},
    {33425, Button::kRadio, "Magic Wand"},
    {0, Button::kSeparator, nullptr},
    {32824, Button::kPush, "Zoom In"},
    {32826, Button::kPush, "Zoom Out"},
    {0, Button::kSeparator, nullptr},
    {602, Button::kRadio, "Large Thumbnails"},
    {601, Button::kRadio, "Small Thumbnails"},
};
constexpr int kCountPaneWidth = 200;
constexpr int kLockPaneWidth = 48;

struct LockPane {
  int pane;
  wxKeyCode key;
  const char* text;
};
constexpr LockPane kLockPanes[] = {
    {2, WXK_CAPITAL, "CAP"},
    {3, WXK_NUMLOCK, "NUM"},
    {4, WXK_SCROLL, "SCRL"},
};

// Files dropped on the page area open as documents, folders file by file.
class PageDropTarget : public wxFileDropTarget {
 public:
  explicit PageDropTarget(wxNotebook& pages) : pages_(pages), tabs_(pages) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    tabs_.Stop();
    auto* app = static_cast<MainApp*>(FrameworkApp::Instance());
    if (!app)
      return false;
    wxGetTopLevelParent(&pages_)->Raise();
    std::vector<std::string> paths;
    for (const wxString& name : names)
      paths.push_back(name.utf8_string());
    app->OpenDroppedPaths(paths);
    return true;
  }
  // Camera pictures dropped back on the camera sheet would only be
  // downloaded to be opened: nothing is dropped there.
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult result) override {
    tabs_.Over({x, y});
    auto* app = static_cast<MainApp*>(FrameworkApp::Instance());
    if (app && app->CameraSheetSelected())
      return wxDragNone;
    return wxFileDropTarget::OnDragOver(x, y, result);
  }
  void OnLeave() override { tabs_.Stop(); }

 private:
  wxWindow& pages_;
  TabDragSwitch tabs_;
};

framework::ScreenSize CurrentScreen() {
  const wxRect display = wxDisplay(static_cast<unsigned>(0)).GetGeometry();
  return {static_cast<uint32_t>(display.width), static_cast<uint32_t>(display.height)};
}

}  // namespace

SDXCorvaneAppFrameWindow::SDXCorvaneAppFrameWindow(wxDocManager* manager, const wxString& title)
    : SDXAppFrameWindow(manager, title) {}

bool SDXCorvaneAppFrameWindow::BuildPanes() {
  if (!Build())
    return false;
  const std::pair<wxWindow*, const char*> panes[] = {{GetDriveTreePane(), kDriveTreePaneName},
                                                     {GetCameraTreePane(), kCameraTreePaneName}};
  for (const auto& [pane, name] : panes) {
    if (!pane)
      return false;
    pane->SetName(name);
    pane->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  }
  Pages()->SetDropTarget(new PageDropTarget(*Pages()));
  driveView_ = new SDXDriveView(GetDriveTreePane(), std::make_unique<SDXDiskTreeDoc>(), browser::VolumeList::Current());
  auto* treeSizer = new wxBoxSizer(wxVERTICAL);
  treeSizer->Add(driveView_, 1, wxEXPAND);
  GetDriveTreePane()->SetSizer(treeSizer);
  CreateMenus();
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(LoadEmbeddedPicture(kAppIconPicture, kAppIconPictureSize)));
  SetIcon(icon);
  MainSplitter()->SetMinimumPaneSize(kMinimumPaneSize);
  LeftColumn()->SetMinimumPaneSize(kMinimumPaneSize);
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    ShowLockKeys();
    event.Skip();
  });
  return true;
}

int SDXCorvaneAppFrameWindow::CreateStatusBar() {
  constexpr int kPanes = 2 + std::size(kLockPanes);
  wxStatusBar* bar = wxFrame::CreateStatusBar(kPanes);
  if (!bar)
    return -1;
  const int widths[kPanes] = {-1, kCountPaneWidth, kLockPaneWidth, kLockPaneWidth, kLockPaneWidth};
  bar->SetStatusWidths(kPanes, widths);
  bar->SetStatusText(wxString::FromUTF8(shell::ShellString(shell::kStringIdleMessage)), 0);
  return 0;
}

int SDXCorvaneAppFrameWindow::CreateToolBar() {
  const wxImage strip = LoadEmbeddedPicture(kToolbarPicture, kToolbarPictureSize);
  wxToolBar* bar = wxFrame::CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  if (!bar || !strip.IsOk())
    return -1;
  bar->SetToolBitmapSize(wxSize(kButtonSize, kButtonSize));
  int picture = 0;
  for (const ToolbarButton& button : kToolbar) {
    if (button.kind == Button::kSeparator) {
      bar->AddSeparator();
      continue;
    }
    const wxBitmap bitmap(strip.GetSubImage(wxRect(picture++ * kButtonSize, 0, kButtonSize, kButtonSize)));
    const wxString tip = wxString::FromUTF8(button.tip);
    bar->AddTool(framework::WxIdOf(button.command), tip, bitmap, tip,
                 button.kind == Button::kRadio ? wxITEM_RADIO : wxITEM_NORMAL);
  }
  return bar->Realize() ? 0 : -1;
}

void SDXCorvaneAppFrameWindow::CreateMenus() {
  SetKindMenus(0, [] {
    auto* file = new wxMenu;
    file->Append(kPrintSetupCommand, "P&rint Setup...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit");
    auto* view = new wxMenu;
    view->AppendCheckItem(kToolbarCommand, "&Toolbar");
    view->AppendCheckItem(kStatusBarCommand, "&Status Bar");
    auto* help = new wxMenu;
    help->Append(kIndexCommand, "&Index");
    help->Append(kAboutCommand, "&About...");
    auto* menus = new wxMenuBar;
    menus->Append(file, "&File");
    menus->Append(view, "&View");
    menus->Append(help, "&Help");
    return menus;
  });
  SetKindMenus(kImageDocumentKind, shell::MakeImageMenus);
  SetKindMenus(kDiskSheetKind, shell::MakeDiskSheetMenus);

  const std::pair<int, wxWindow*> bars[] = {{kToolbarCommand, GetToolBar()}, {kStatusBarCommand, GetStatusBar()}};
  for (const auto& [command, bar] : bars) {
    Bind(wxEVT_MENU, [this, bar](wxCommandEvent&) { ToggleBar(bar); }, command);
    Bind(wxEVT_UPDATE_UI, [bar](wxUpdateUIEvent& event) { event.Check(bar && bar->IsShown()); }, command);
  }
  Bind(wxEVT_MENU, [](wxCommandEvent&) {
    if (auto* app = static_cast<MainApp*>(FrameworkApp::Instance()))
      app->ShowHelp();
  }, kIndexCommand);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { driveView_->GoUp(); }, SDXDriveView::kUpCommand);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(driveView_->CanGoUp()); },
       SDXDriveView::kUpCommand);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Pages()->AdvanceSelection(true); }, kNextPage);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Pages()->AdvanceSelection(false); }, kPreviousPage);
  const wxAcceleratorEntry keys[] = {
      {wxACCEL_CTRL, WXK_F6, kNextPage},
      {wxACCEL_CTRL, WXK_TAB, kNextPage},
      {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_F6, kPreviousPage},
      {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_TAB, kPreviousPage},
  };
  SetAcceleratorTable(wxAcceleratorTable(std::size(keys), keys));
}

void SDXCorvaneAppFrameWindow::ToggleBar(wxWindow* bar) {
  if (!bar)
    return;
  bar->Show(!bar->IsShown());
  SendSizeEvent();
  Refresh();
}

wxWindow* SDXCorvaneAppFrameWindow::GetDriveTreePane() const {
  return LeftColumn() ? LeftColumn()->GetWindow1() : nullptr;
}

void SDXCorvaneAppFrameWindow::ShowFolderInDriveTree(const char* folder) {
  if (!driveView_)
    return;
  if (folder) {
    driveView_->SelectFolder(folder);
    return;
  }
  TextString last;
  if (FrameworkApp* app = FrameworkApp::Instance(); app && app->GetAppSettings())
    app->GetAppSettings()->GetLastFolder(last);
  driveView_->SelectFolder(last.Text());
}

wxWindow* SDXCorvaneAppFrameWindow::GetCameraTreePane() const {
  return LeftColumn() ? LeftColumn()->GetWindow2() : nullptr;
}

void SDXCorvaneAppFrameWindow::RestoreSplitSizes() {
  const wxSize client = GetClientSize();
  std::string saved = "*";
  if (FrameworkApp* app = FrameworkApp::Instance())
    saved = app->ReadProfileString("Settings", "SplitInfo", "*");
  const shell::SplitSizes sizes = shell::ChooseSplitSizes(saved, CurrentScreen(), client.x, client.y);
  MainSplitter()->SetSashPosition(sizes.columnWidth);
  LeftColumn()->SetSashPosition(sizes.rowHeight);
}

void SDXCorvaneAppFrameWindow::SavePlacement() {
  const shell::SplitSizes sizes{MainSplitter()->GetSashPosition(), LeftColumn()->GetSashPosition()};
  if (FrameworkApp* app = FrameworkApp::Instance())
    app->WriteProfileString("Settings", "SplitInfo", shell::FormatSplitInfo(CurrentScreen(), sizes).c_str());
  SDXAppFrameWindow::SavePlacement();
}

void SDXCorvaneAppFrameWindow::ShowLockKeys() {
  wxStatusBar* bar = GetStatusBar();
  if (!bar)
    return;
  for (const LockPane& lock : kLockPanes) {
    const wxString text = wxGetKeyState(lock.key) ? lock.text : "";
    if (bar->GetStatusText(lock.pane) != text)
      bar->SetStatusText(text, lock.pane);
  }
}
