#include "shell/SDXCorvaneAppFrameWindow.h"

#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/utils.h>

#include <iterator>

#include "framework/app/FrameworkApp.h"
#include "shell/MainApp.h"
#include "shell/ShellStrings.h"
#include "shell/SplitInfo.h"

namespace {

constexpr int kMinimumPaneSize = 50;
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
  explicit PageDropTarget(wxWindow& pages) : pages_(pages) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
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

 private:
  wxWindow& pages_;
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

wxWindow* SDXCorvaneAppFrameWindow::GetDriveTreePane() const {
  return LeftColumn() ? LeftColumn()->GetWindow1() : nullptr;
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
