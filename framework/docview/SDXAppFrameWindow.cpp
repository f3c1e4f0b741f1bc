#include "framework/docview/SDXAppFrameWindow.h"

#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/splitter.h>

#include "framework/app/FrameworkApp.h"
#include "framework/app/WindowPos.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "framework/docview/ViewBase.h"
#include "platform/module/ModuleStrings.h"

namespace {
constexpr int kStatusPanes = 4;
constexpr int kLeftColumnWidth = 220;

// wx draws the whole frame at once for every text it is given; ours leaves
// that to the caller (SetPaneText).
class PaneStatusBar : public wxStatusBar {
 public:
  using wxStatusBar::wxStatusBar;

 protected:
  void DoUpdateStatusText(int number) override {
    wxRect rect;
    if (GetFieldRect(number, rect))
      Refresh(true, &rect);
  }
};
}  // namespace

SDXAppFrameWindow::SDXAppFrameWindow(wxDocManager* manager, const wxString& title)
    : wxDocParentFrame(manager, nullptr, wxID_ANY, title) {
  Bind(wxEVT_CLOSE_WINDOW, &SDXAppFrameWindow::OnClose, this);
  // Pages come and go in many ways; the check costs a lookup.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    UpdateMenus();
    event.Skip();
  });
}

void SDXAppFrameWindow::SetKindMenus(uint32_t kind, MenuMaker make) {
  menuMakers_[kind] = std::move(make);
  shownMenuKind_ = ~0u;
  UpdateMenus();
}

void SDXAppFrameWindow::UpdateMenus() {
  uint32_t kind = 0;
  const int selected = pages_ ? pages_->GetSelection() : wxNOT_FOUND;
  if (selected != wxNOT_FOUND) {
    if (auto* frame = dynamic_cast<SDXDocFrameWindow*>(pages_->GetPage(selected)))
      if (auto* view = dynamic_cast<ViewBase*>(frame->GetView()))
        kind = view->GetViewKind();
  }
  auto maker = menuMakers_.find(kind);
  if (maker == menuMakers_.end()) {
    kind = 0;
    maker = menuMakers_.find(0);
  }
  if (kind == shownMenuKind_ || maker == menuMakers_.end())
    return;
  shownMenuKind_ = kind;
  SetMenuBar(maker->second());
}

SDXAppFrameWindow::~SDXAppFrameWindow() {
  // What was copied stays on the clipboard once the program has gone.
  if (wxTheClipboard->Open()) {
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
  }
}

bool SDXAppFrameWindow::Build() {
  mainSplitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
  leftColumn_ = new wxSplitterWindow(mainSplitter_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
  leftColumn_->SplitHorizontally(new wxPanel(leftColumn_), new wxPanel(leftColumn_));
  pages_ = new wxNotebook(mainSplitter_, wxID_ANY);
  mainSplitter_->SplitVertically(leftColumn_, pages_, kLeftColumnWidth);
  pages_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &SDXAppFrameWindow::OnPageChanged, this);
  mainSplitter_->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    notYetPainted_ = false;
    event.Skip();
  });
  return CreateToolBar() == 0 && CreateStatusBar() == 0;
}

int SDXAppFrameWindow::CreateToolBar() {
  return wxFrame::CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT) ? 0 : -1;
}

int SDXAppFrameWindow::CreateStatusBar() {
  wxStatusBar* bar = wxFrame::CreateStatusBar(kStatusPanes);
  return bar ? 0 : -1;
}

void SDXAppFrameWindow::SetPaneText(int pane, const char* text) {
  if (wxStatusBar* bar = GetStatusBar(); bar && pane >= 0 && pane < bar->GetFieldsCount()) {
    bar->SetStatusText(wxString::FromUTF8(text ? text : ""), pane);
    if (pane == 0)
      bar->Update();
  }
}

wxStatusBar* SDXAppFrameWindow::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) {
  auto* bar = new PaneStatusBar(this, id, style, name);
  bar->SetFieldsCount(number);
  return bar;
}

void SDXAppFrameWindow::SetPaneTextId(int pane, unsigned id) {
  const char* text = platform::ModuleStrings().Find(id);
  SetPaneText(pane, text ? text : "");
}

void SDXAppFrameWindow::OnClose(wxCloseEvent& event) {
  if (notYetPainted_ && event.CanVeto()) {
    event.Veto();
    return;
  }
  FrameworkApp* app = FrameworkApp::Instance();
  // A cancelled save prompt keeps the frame as it was, placement unwritten.
  if (event.CanVeto() && app && !app->CanCloseDocuments()) {
    event.Veto();
    return;
  }
  SavePlacement();
  event.Skip();  // the document/view frame closes the documents and the frame
}

void SDXAppFrameWindow::SavePlacement() {
  const wxRect display = wxDisplay(static_cast<unsigned>(0)).GetGeometry();
  framework::WindowPlacement placement;
  placement.showCommand = IsMaximized() ? framework::kShowMaximized
                          : IsIconized() ? framework::kShowMinimized
                                         : framework::kShowNormal;
  const wxRect rect = GetRect();
  placement.left = rect.x;
  placement.top = rect.y;
  placement.right = rect.GetRight() + 1;
  placement.bottom = rect.GetBottom() + 1;
  const framework::ScreenSize screen{static_cast<uint32_t>(display.width), static_cast<uint32_t>(display.height)};
  if (FrameworkApp* app = FrameworkApp::Instance())
    app->WriteProfileString("Settings", "WindowPos", framework::FormatWindowPos(screen, placement).c_str());
}

void SDXAppFrameWindow::OnPageChanged(wxBookCtrlEvent& event) {
  event.Skip();
  const int selected = event.GetSelection();
  if (selected == wxNOT_FOUND)
    return;
  if (auto* frame = dynamic_cast<SDXDocFrameWindow*>(pages_->GetPage(selected)))
    frame->OnPageSelected();
}
