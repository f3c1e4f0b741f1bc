#include "browser/FindFilesDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <ctime>

#include "browser/core/BrowserStrings.h"
#include "browser/core/FindFiles.h"
#include "imagecore/base/Progress.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

FindFilesDialog::FindFilesDialog(wxWindow* parent, const std::string& fallbackFolder, FolderBrowser browse)
    : wxDialog(parent, wxID_ANY, "Find"), browse_(std::move(browse)) {
  const browser::FindSettings settings = browser::LoadFindSettings();
  folders_ = settings.folders;
  if (folders_.empty() && !fallbackFolder.empty())
    folders_.push_back(fallbackFolder);

  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* place = new wxBoxSizer(wxHORIZONTAL);
  place->Add(new wxStaticText(this, wxID_ANY, "Look in:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  folder_ = new wxComboBox(this, kIdFolder, wxEmptyString, wxDefaultPosition, wxSize(320, -1));
  place->Add(folder_, 1, wxEXPAND);
  place->Add(new wxButton(this, kIdBrowse, "Browse..."), 0, wxLEFT, 6);
  column->Add(place, 0, wxEXPAND | wxALL, 8);
  subfolders_ = new wxCheckBox(this, kIdSubfolders, "Include subfolders");
  subfolders_->SetValue(settings.subfolders);
  column->Add(subfolders_, 0, wxLEFT | wxRIGHT, 8);

  // The two dates start at the present moment.
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  const wxString present = wxString::FromUTF8(browser::FormatFindDate(today));
  auto* dates = new wxFlexGridSizer(3, 4, 6);
  byDate_ = new wxCheckBox(this, kIdByDate, "Created Date");
  byDate_->SetValue(settings.byDate);
  from_ = new wxTextCtrl(this, kIdFrom, present);
  to_ = new wxTextCtrl(this, kIdTo, present);
  dates->Add(byDate_, 0, wxALIGN_CENTER_VERTICAL);
  dates->Add(new wxStaticText(this, wxID_ANY, "from"), 0, wxALIGN_CENTER_VERTICAL);
  dates->Add(from_, 1, wxEXPAND);
  dates->AddSpacer(0);
  dates->Add(new wxStaticText(this, wxID_ANY, "to"), 0, wxALIGN_CENTER_VERTICAL);
  dates->Add(to_, 1, wxEXPAND);
  byComment_ = new wxCheckBox(this, kIdByComment, "Comment");
  byComment_->SetValue(settings.byComment);
  comment_ = new wxTextCtrl(this, kIdComment, wxString::FromUTF8(settings.comment));
  dates->Add(byComment_, 0, wxALIGN_CENTER_VERTICAL);
  dates->AddSpacer(0);
  dates->Add(comment_, 1, wxEXPAND);
  dates->AddGrowableCol(2);
  column->Add(dates, 0, wxEXPAND | wxALL, 8);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);

  FillFolders();
  EnableEdits();
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableEdits(); }, kIdByDate);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableEdits(); }, kIdByComment);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kIdBrowse);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Search())
      EndModal(wxID_OK);
  }, wxID_OK);
}

std::optional<std::vector<std::string>> FindFilesDialog::Run() {
  if (ShowModal() != wxID_OK)
    return std::nullopt;
  return found_;
}

bool FindFilesDialog::BrowseFolder(std::string& folder) {
  wxDirDialog dialog(wxTheApp->GetTopWindow(), wxEmptyString, wxString::FromUTF8(folder),
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  folder = dialog.GetPath().utf8_string();
  return true;
}

void FindFilesDialog::FillFolders() {
  folder_->Clear();
  for (const std::string& folder : folders_)
    folder_->Append(wxString::FromUTF8(folder));
  if (!folders_.empty())
    folder_->SetSelection(0);
}

void FindFilesDialog::EnableEdits() {
  from_->Enable(byDate_->GetValue());
  to_->Enable(byDate_->GetValue());
  comment_->Enable(byComment_->GetValue());
}

void FindFilesDialog::Browse() {
  std::string folder = folder_->GetValue().utf8_string();
  if (!browse_ || !browse_(folder))
    return;
  browser::PutFolderFirst(folders_, folder);
  FillFolders();
}

void FindFilesDialog::Refuse(unsigned id, const std::string& value, wxWindow* focus) {
  platform::ShowMessageBox(browser::TextWithValue(id, value).c_str(), browser::kProductTitle,
                           platform::kMbOk | platform::kMbIconWarning, this);
  if (focus)
    focus->SetFocus();
}

bool FindFilesDialog::ReadDates(std::time_t& from, std::time_t& to) {
  std::tm first{}, last{};
  for (auto [edit, time] : {std::pair(from_, &first), std::pair(to_, &last)}) {
    const std::string text = edit->GetValue().utf8_string();
    if (!browser::ParseFindDate(text, *time)) {
      Refuse(browser::kStringFindBadDate, text, edit);
      return false;
    }
  }
  from = std::mktime(&first);
  to = browser::EndOfRange(last);
  return true;
}

std::string FindFilesDialog::ChosenFolder() {
  const std::string typed = folder_->GetValue().utf8_string();
  platform::FileInfo info;
  if (typed.empty() || !platform::GetFileInfo(typed, info) || !info.isFolder) {
    Refuse(browser::kStringFindNoSuchFolder, typed, folder_);
    return {};
  }
  browser::PutFolderFirst(folders_, typed);
  FillFolders();
  return typed;
}

bool FindFilesDialog::Search() {
  browser::FindCriteria criteria;
  criteria.byDate = byDate_->GetValue();
  criteria.byComment = byComment_->GetValue();
  criteria.comment = comment_->GetValue().utf8_string();
  criteria.subfolders = subfolders_->GetValue();
  if (const unsigned refusal = browser::CheckFindRequest(criteria.byDate, criteria.byComment, criteria.comment)) {
    Refuse(refusal, "", criteria.byComment ? static_cast<wxWindow*>(comment_) : byDate_);
    return false;
  }
  if (criteria.byDate && !ReadDates(criteria.from, criteria.to))
    return false;
  const std::string folder = ChosenFolder();
  if (folder.empty())
    return false;

  {
    wxBusyCursor wait;
    ProgressScope progress(ProgressSink::Current());
    progress.SetTextId(browser::kStringSearching);
    progress.SetIndeterminate();
    found_ = browser::FindPictures(folder, criteria, &progress);
  }
  if (found_.empty())
    Refuse(browser::kStringFindNothingFound, "", nullptr);
  browser::SaveFindSettings({.folders = folders_,
                             .comment = criteria.comment,
                             .byComment = criteria.byComment,
                             .subfolders = criteria.subfolders,
                             .byDate = criteria.byDate});
  return true;
}
