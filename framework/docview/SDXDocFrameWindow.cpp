#include "framework/docview/SDXDocFrameWindow.h"

#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/settings.h>

#include <algorithm>

#include "framework/docview/FrameworkDocument.h"

namespace {

int16_t Clamp16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// A new page starts as large as the pages' area already is, so that its
// scrolled content never meets the toolkit at a size too small for its
// scroll bars; the notebook gives it its exact place later.
wxSize NewPageSize(const wxNotebook* pages) {
  const wxWindow* shown = pages->GetCurrentPage();
  return shown ? shown->GetSize() : pages->GetClientSize();
}

ShortRect ToShort(const wxRect& rect) {
  return ShortRect(Clamp16(rect.x), Clamp16(rect.y), Clamp16(rect.x + rect.width), Clamp16(rect.y + rect.height));
}

}  // namespace

SDXDocFrameWindow::SDXDocFrameWindow(wxDocument* doc, wxView* view, wxNotebook* pages, const wxString& title)
    : wxPanel(pages, wxID_ANY, wxDefaultPosition, NewPageSize(pages)), wxDocChildFrameAnyBase(doc, view, this), pages_(pages) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_SIZE, &SDXDocFrameWindow::OnSize, this);
  Bind(wxEVT_PAINT, &SDXDocFrameWindow::OnPaint, this);
  pages_->AddPage(this, title, true);
}

SDXDocFrameWindow::~SDXDocFrameWindow() = default;

bool SDXDocFrameWindow::TryBefore(wxEvent& event) {
  return TryProcessEvent(event) || wxPanel::TryBefore(event);
}

int SDXDocFrameWindow::PageIndex() const { return pages_ ? pages_->FindPage(this) : wxNOT_FOUND; }

bool SDXDocFrameWindow::Destroy() {
  const int index = PageIndex();
  if (index != wxNOT_FOUND)
    pages_->RemovePage(index);
  Hide();
  return wxPanel::Destroy();
}

void SDXDocFrameWindow::SetLabel(const wxString& label) {
  wxPanel::SetLabel(label);
  const int index = PageIndex();
  if (index != wxNOT_FOUND)
    pages_->SetPageText(index, label);
}

void SDXDocFrameWindow::SetActiveView(wxView* view, bool notify) {
  if (view && notify)
    view->Activate(true);
}

void SDXDocFrameWindow::GetContentRect(wxRect&) {}

void SDXDocFrameWindow::GetMinContentRect(wxRect& rect) { rect = wxRect(0, 0, 128, 128); }

bool SDXDocFrameWindow::AdjustContentRect(const ShortRect& current, const ShortRect&, ShortRect& wanted) {
  wanted = current;
  return true;
}

wxRect SDXDocFrameWindow::InnerArea() const {
  wxRect inner = GetClientRect();
  const int edgeX = std::max(wxSystemSettings::GetMetric(wxSYS_EDGE_X, this), 0);
  const int edgeY = std::max(wxSystemSettings::GetMetric(wxSYS_EDGE_Y, this), 0);
  inner.Deflate(edgeX, edgeY);
  return inner;
}

void SDXDocFrameWindow::RecalcLayout() {
  const wxRect inner = InnerArea();
  wxRect content = inner;
  GetContentRect(content);
  content.x = inner.x + (inner.width - content.width) / 2;
  content.y = inner.y + (inner.height - content.height) / 2;
  if (content_) {
    content_->SetSize(content);
    content_->Refresh(false);
  }
  // The fit waits for the page's real size: until the window is on screen a
  // page only has the toolkit's provisional few pixels.
  if (inner.width <= 0 || inner.height <= 0)
    return;
  // A page first gets the toolkit's provisional few pixels: a fit made then
  // is made again at the page's next size, while the content still holds it.
  if (!laidOut_ || (inner.GetSize() != fittedSize_ && FitStillHeld()))
    FitToContent();
}

void SDXDocFrameWindow::FitToContent() {
  // A page cannot grow: the most it shows is its inner area.
  const ShortRect current = ToShort(InnerArea());
  const ShortRect& maximum = current;
  ShortRect wanted = current;
  laidOut_ = AdjustContentRect(current, maximum, wanted);
  if (!laidOut_)
    return;
  fittedSize_ = InnerArea().GetSize();
  wanted.right = std::min(wanted.right, maximum.right);
  wanted.bottom = std::min(wanted.bottom, maximum.bottom);
  wanted_ = wanted;
}

void SDXDocFrameWindow::ActivateFrame() {
  const int index = PageIndex();
  if (index != wxNOT_FOUND && pages_->GetSelection() != index)
    pages_->SetSelection(index);
  OnPageSelected();
}

void SDXDocFrameWindow::OnPageSelected() {
  if (wxView* view = GetView())
    SetActiveView(view, true);
  RecalcLayout();
}

void SDXDocFrameWindow::OnSize(wxSizeEvent& event) {
  RecalcLayout();
  event.Skip();
}

void SDXDocFrameWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (!laidOut_)
    RecalcLayout();
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
}

void SDXDocFrameWindow::SwapContent(wxView* view, wxWindow* content) {
  if (content_ && content_ != content) {
    content_->Disable();
    content_->Hide();
  }
  content_ = content;
  content->Enable();
  content->Show();
  // The view shown is the page's: it closes the page when it goes.
  view->SetDocChildFrame(this);
  SetView(view);
  SetActiveView(view, true);
  RecalcLayout();
}

void SDXDocFrameWindow::HidePage() {
  const int index = PageIndex();
  if (index == wxNOT_FOUND)
    return;
  pages_->RemovePage(index);
  Hide();
}

void SDXDocFrameWindow::ShowPage() {
  if (PageIndex() != wxNOT_FOUND)
    return;
  pages_->AddPage(this, GetLabel(), true);
  Show();
  OnPageSelected();
}

bool SDXDocFrameWindow::ClosePage() {
  if (!FrameworkDocument::UserMayClose(GetDocument()))
    return false;
  wxCloseEvent event(wxEVT_CLOSE_WINDOW, GetId());
  event.SetCanVeto(true);
  if (!CloseView(event))
    return false;
  Destroy();
  return true;
}
