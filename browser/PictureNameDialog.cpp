#include "browser/PictureNameDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "browser/core/BrowserStrings.h"
#include "platform/MessageBox.h"

std::string LeafOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

PictureNameDialog::PictureNameDialog(wxWindow* parent, const char* title, const std::string& currentPath)
    : wxDialog(parent, wxID_ANY, title), currentPath_(currentPath) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(currentPath)), 0, wxALL, 8);
  name_ = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(LeafOf(currentPath)));
  column->Add(name_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Accept())
      EndModal(wxID_OK);
  }, wxID_OK);
}

std::string PictureNameDialog::TypedName() const { return name_->GetValue().utf8_string(); }

void PictureNameDialog::Refuse(unsigned id, const std::string& name) {
  platform::ShowMessageBox(browser::TextWithValue(id, name).c_str(), browser::kProductTitle,
                           platform::kMbOk | platform::kMbIconWarning, this);
  name_->SetFocus();
  name_->SelectAll();
}
