/*
 * Lays out one button per server in a row and paints the server names beneath them. The
 * constructor fills the buttons and names in server order, so one index links a server, its
 * button, its name and its button id. A click reaches the view as a button command from the child,
 * and OnButton turns the id back into the index that Selection returns.
 */
#include "catalogmanager/gui/CNewCatalogButtonView.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/textwrapper.h>

#include "catalogmanager/CTypedCatalogHelper.h"
#include "catalogmanager/gui/ServerIconButton.h"
#include "imagecore/base/TextString.h"

namespace {

// Splits a text into lines that fit a width where its words allow.
class LineWrapper : public wxTextWrapper {
 public:
  // The lines of `text` in `window`'s font, at most `width` pixels wide.
  std::vector<wxString> Lines(wxWindow* window, const wxString& text, int width) {
    // Starts with one empty line because OnOutputLine appends to the last one. It also drops the
    // lines of the previous text, as OnDraw uses one wrapper for all names.
    lines_.assign(1, wxString());
    Wrap(window, text, width);
    return lines_;
  }

 protected:
  void OnOutputLine(const wxString& line) override { lines_.back() += line; }
  void OnNewLine() override { lines_.emplace_back(); }

 private:
  std::vector<wxString> lines_;
};

}  // namespace

CNewCatalogButtonView::CNewCatalogButtonView(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                             const wxSize& size, const std::vector<CTypedCatalogHelper*>& servers)
    : wxScrolledWindow(parent, id, position, size, wxHSCROLL | wxCLIP_CHILDREN), servers_(servers) {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  for (size_t i = 0; i < servers_.size(); ++i) {
    auto* button = new ServerIconButton(this, kFirstButtonId + static_cast<int>(i),
                                        wxPoint(kButtonPitch * static_cast<int>(i), 0), servers_[i]);
    // The first button starts pushed to match the initial selection_ of 0.
    button->SetState(i == 0 ? ServerIconButton::kPushed : ServerIconButton::kNormal);
    buttons_.push_back(button);
    TextString name;
    servers_[i]->ServerIdentificationString(&name);
    names_.push_back(wxString::FromUTF8(name.Text()));
  }
  if (!buttons_.empty()) {
    SetScrollRate(1, 0);
    // The last button adds its own width and no gap: three buttons need 108 * 2 + 92 = 308 pixels.
    // The height of 1 goes with the vertical scroll rate of 0.
    SetVirtualSize(kButtonPitch * static_cast<int>(buttons_.size() - 1) + ServerIconButton::kSize, 1);
    // Both ends of the id range are included, so three buttons bind 5000 to 5002. With no buttons
    // the range would end before it starts, hence the test above.
    Bind(wxEVT_BUTTON, &CNewCatalogButtonView::OnButton, this, kFirstButtonId,
         kFirstButtonId + static_cast<int>(buttons_.size()) - 1);
  }
}

void CNewCatalogButtonView::OnDraw(wxDC& dc) {
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
  LineWrapper wrapper;
  for (size_t i = 0; i < names_.size(); ++i) {
    // Positions are those of the unscrolled row, as the scrolled window has already shifted the dc
    // before OnDraw.
    const int left = kButtonPitch * static_cast<int>(i);
    int top = ServerIconButton::kSize;
    for (const wxString& line : wrapper.Lines(this, names_[i], ServerIconButton::kSize)) {
      const wxSize extent = dc.GetTextExtent(line);
      dc.DrawText(line, left + (ServerIconButton::kSize - extent.x) / 2, top);
      top += dc.GetCharHeight();
    }
  }
}

void CNewCatalogButtonView::OnButton(wxCommandEvent& event) {
  const int clicked = event.GetId() - kFirstButtonId;
  for (size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->SetState(static_cast<int>(i) == clicked ? ServerIconButton::kPushed : ServerIconButton::kNormal);
  selection_ = clicked;
}
