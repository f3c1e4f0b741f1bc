/*
 * Builds the dialog around the row of server buttons and turns the user's choice into a server
 * index. ChooseCatalogServer makes the dialog on the stack and runs it. OnNew copies the row's
 * selection into result_ before it ends the modal loop, and Run returns that value.
 */
#include "catalogmanager/gui/NewCatalogDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include "catalogmanager/CatalogChooser.h"
#include "catalogmanager/gui/CNewCatalogButtonView.h"

namespace {

// The size of the row's placeholder, in dialog units.
const wxSize kButtonViewUnits(260, 119);

}  // namespace

NewCatalogDialog::NewCatalogDialog(wxWindow* parent, const std::vector<CTypedCatalogHelper*>& servers)
    : wxDialog(parent, wxID_ANY, "Create a Catalog") {
  auto* prompt = new wxStaticText(this, kPromptId, "Collect Files From:");
  // Dialog units grow with the dialog's font, so the row keeps its proportion to the text around
  // it.
  view_ = new CNewCatalogButtonView(this, kButtonViewId, wxDefaultPosition, ConvertDialogToPixels(kButtonViewUnits),
                                    servers);
  auto* newButton = new wxButton(this, wxID_OK, "New");
  auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  newButton->SetDefault();

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(newButton, 0, wxRIGHT, FromDIP(8));
  buttons->Add(cancel);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(prompt, 0, wxALL, FromDIP(10));
  // The row alone has a stretch factor in the column, so it takes up spare height.
  column->Add(view_, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
  column->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(10));
  SetSizerAndFit(column);
  // Only New needs a handler. wxDialog closes itself on Cancel, which leaves result_ at -1.
  Bind(wxEVT_BUTTON, &NewCatalogDialog::OnNew, this, wxID_OK);
}

int NewCatalogDialog::Run() {
  ShowModal();
  return result_;
}

void NewCatalogDialog::OnNew(wxCommandEvent&) {
  result_ = view_->Selection();
  EndModal(wxID_OK);
}

int ChooseCatalogServer(const std::vector<CTypedCatalogHelper*>& servers) {
  // A window can be made only with a running application and on its main thread. Testing wxTheApp
  // first also protects the use of it below.
  if (!wxTheApp || !wxIsMainThread() || servers.empty())
    return -1;
  NewCatalogDialog dialog(wxTheApp->GetTopWindow(), servers);
  return dialog.Run();
}
