#include "browser/BatchRenameDialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>

#include "browser/core/BatchRename.h"
#include "browser/core/BrowserStrings.h"
#include "platform/MessageBox.h"
#include "platform/module/ModuleStrings.h"

namespace {

constexpr unsigned kBaseNameShown = 20;

}  // namespace

BatchRenameDialog::BatchRenameDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Rename All") {
  const browser::RenameSettings settings = browser::LoadRenameSettings();
  typedIn_ = new wxRadioButton(this, wxID_ANY, "Name", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  baseName_ = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(settings.typedName));
  baseName_->SetMaxLength(kBaseNameShown);
  dateNames_ = new wxRadioButton(this, wxID_ANY, "Date");
  dateFormats_ = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
  for (uint32_t i = 0; i < browser::kRenameDateFormats; ++i)
    dateFormats_->Append(browser::RenameDateFormatName(i));
  dateFormats_->SetSelection(static_cast<int>(std::min(settings.dateFormat, browser::kRenameDateFormats - 1)));
  digits_ = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
  for (const char* count : {"1", "2", "3", "4"})
    digits_->Append(count);
  digits_->SetSelection(static_cast<int>(std::min(settings.digits, 3u)));
  start_ = new wxTextCtrl(this, wxID_ANY, std::to_string(settings.startFrom));
  (settings.typedIn ? typedIn_ : dateNames_)->SetValue(true);

  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->Add(typedIn_);
  grid->Add(baseName_, 0, wxEXPAND);
  grid->Add(dateNames_);
  grid->Add(dateFormats_, 0, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Start from"));
  grid->Add(start_, 0, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Digits"));
  grid->Add(digits_, 0, wxEXPAND);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxALL, 8);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);
  ShowMode();

  typedIn_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowMode(); });
  dateNames_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowMode(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Accept())
      EndModal(wxID_OK);
  }, wxID_OK);
}

void BatchRenameDialog::ShowMode() {
  baseName_->Enable(typedIn_->GetValue());
  dateFormats_->Enable(!typedIn_->GetValue());
}

int BatchRenameDialog::Message(const std::string& text, unsigned style) {
  return platform::ShowMessageBox(text.c_str(), browser::kProductTitle, style, this);
}

bool BatchRenameDialog::Accept() {
  using browser::BatchCount;
  names_.clear();
  reverse_ = false;
  browser::RenameSettings settings;
  settings.typedName = baseName_->GetValue().utf8_string();
  settings.typedIn = typedIn_->GetValue();
  settings.dateFormat = static_cast<uint32_t>(std::max(dateFormats_->GetSelection(), 0));
  settings.digits = static_cast<uint32_t>(std::max(digits_->GetSelection(), 0));
  const unsigned warning = platform::kMbOk | platform::kMbIconWarning;
  if (settings.typedIn && settings.typedName.empty()) {
    Message(browser::TextWithValue(browser::kStringRenameNoName, ""), warning);
    return false;
  }
  switch (browser::CheckBatchCount(start_->GetValue().utf8_string(), settings.digits, sources_.size(),
                                   &settings.startFrom)) {
    case BatchCount::kStartInvalid:
      Message(browser::TextWithValue(browser::kStringRenameStartInvalid, ""), warning);
      return false;
    case BatchCount::kStartTooLarge:
      Message(browser::TextWithValue(browser::kStringRenameStartTooLarge, ""), warning);
      return false;
    case BatchCount::kTooManyPictures: {
      const browser::BatchNames made = browser::MakeBatchNames(settings, sources_);
      Message(browser::TextWithValue(browser::kStringRenameNameTaken, made.names.empty() ? "" : made.names[0]),
              warning);
      return false;
    }
    case BatchCount::kCounterWraps: {
      const char* format = platform::ModuleStrings().Find(browser::kStringRenameCounterWraps);
      char text[256];
      std::snprintf(text, sizeof text, format ? format : "%d", browser::RenameLargestNumber(settings.digits));
      if (Message(text, platform::kMbOkCancel | platform::kMbIconQuestion) != platform::kIdOk)
        return false;
      break;
    }
    case BatchCount::kFits:
      break;
  }
  browser::BatchNames made = browser::MakeBatchNames(settings, sources_);
  if (made.nameHasFolder) {
    Message(browser::TextWithValue(browser::kStringRenameNameHasFolder, settings.typedName), warning);
    return false;
  }
  const browser::BatchCheck check = browser::CheckBatchRename(sources_, made.names);
  if (!check.ok) {
    const bool invalid = check.conflict < 0;
    const std::string& name = made.names.at(invalid ? 0 : static_cast<size_t>(check.conflict));
    Message(browser::TextWithValue(invalid ? browser::kStringRenameInvalidName : browser::kStringRenameNameTaken, name),
            warning);
    return false;
  }
  browser::SaveRenameSettings(settings);
  names_ = std::move(made.names);
  reverse_ = check.reverse;
  return true;
}
