#include "browser/RenameFileDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "browser/core/BrowserStrings.h"
#include "browser/core/PictureRename.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/MessageBox.h"

namespace {

std::string LeafOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

RenameFileDialog::RenameFileDialog(wxWindow* parent, const std::string& currentPath)
    : wxDialog(parent, wxID_ANY, "Rename File"), currentPath_(currentPath) {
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

void RenameFileDialog::Refuse(unsigned id, const std::string& name) {
  platform::ShowMessageBox(browser::TextWithValue(id, name).c_str(), browser::kProductTitle,
                           platform::kMbOk | platform::kMbIconWarning, this);
  name_->SetFocus();
  name_->SelectAll();
}

bool RenameFileDialog::Accept() {
  newPath_.clear();
  const std::string typed = name_->GetValue().utf8_string();
  if (platform::IsReadOnly(currentPath_) &&
      platform::ShowMessageBox(browser::TextWithValue(browser::kStringRenameReadOnly, LeafOf(currentPath_)).c_str(),
                               browser::kProductTitle, platform::kMbYesNo | platform::kMbIconQuestion,
                               this) != platform::kIdYes)
    return true;
  const browser::NewName answer = browser::CheckNewName(currentPath_, typed, true);
  switch (answer.check) {
    case browser::NewNameCheck::kHasFolder:
      Refuse(browser::kStringRenameNameHasFolder, typed);
      return false;
    case browser::NewNameCheck::kNotFileName:
      Refuse(browser::kStringRenameInvalidName, typed);
      return false;
    case browser::NewNameCheck::kTargetExists:
      Refuse(browser::kStringRenameNameTaken, LeafOf(answer.newPath));
      return false;
    case browser::NewNameCheck::kUnchanged:
      return true;
    case browser::NewNameCheck::kNewPath:
      break;
  }
  if (!browser::RenamePictureFile(currentPath_, answer.newPath)) {
    platform::ShowMessageBox(platform::ErrorText(platform::LastFileError().code).c_str(), browser::kProductTitle,
                             platform::kMbOk | platform::kMbIconError, this);
    return true;
  }
  newPath_ = answer.newPath;
  return true;
}
