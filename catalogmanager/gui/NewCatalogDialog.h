#pragma once
// "Create a Catalog": the modal dialog in which the user picks the server
// for a new catalog from a row of buttons (CNewCatalogButtonView).

#include <wx/dialog.h>

#include <vector>

class CNewCatalogButtonView;
class CTypedCatalogHelper;

class NewCatalogDialog : public wxDialog {
 public:
  static constexpr int kPromptId = 8539;
  static constexpr int kButtonViewId = 1001;

  // `servers` are borrowed for the dialog's life.
  NewCatalogDialog(wxWindow* parent, const std::vector<CTypedCatalogHelper*>& servers);

  // Shows the dialog modally: the selected server's index after New, -1
  // after Cancel or closing.
  int Run();

  CNewCatalogButtonView* ButtonView() const { return view_; }

 private:
  void OnNew(wxCommandEvent& event);

  CNewCatalogButtonView* view_;
  int result_ = -1;
};
