#pragma once
// The chooser's row of server buttons: button i at x = 108 i, ids from 5000
// in server order, each server's identification string centred and wrapped
// beneath its button. The view scrolls sideways when the row is wider than
// it. Clicking a button makes it the selection, drawn pushed; the first
// server is selected at first.

#include <wx/scrolwin.h>

#include <vector>

class CTypedCatalogHelper;
class ServerIconButton;

class CNewCatalogButtonView : public wxScrolledWindow {
 public:
  static constexpr int kFirstButtonId = 5000;
  static constexpr int kButtonPitch = 108;

  // `servers` are borrowed for the view's life.
  CNewCatalogButtonView(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                        const std::vector<CTypedCatalogHelper*>& servers);

  // The index of the selected server.
  int Selection() const { return selection_; }
  const std::vector<ServerIconButton*>& Buttons() const { return buttons_; }
  const std::vector<wxString>& Names() const { return names_; }

  void OnDraw(wxDC& dc) override;

 private:
  void OnButton(wxCommandEvent& event);

  std::vector<CTypedCatalogHelper*> servers_;
  std::vector<ServerIconButton*> buttons_;  // children of the view
  std::vector<wxString> names_;
  int selection_ = 0;
};
