#include "framework/dialogs/SaveAsDialog.h"

#include <wx/dialog.h>
#include <wx/filectrl.h>
#include <wx/sizer.h>

#include <sys/stat.h>

#include <vector>

#include "fileformats/FileFormatRegistry.h"
#include "fileformats/SDXDocumentFile.h"
#include "framework/drawing/CenterWindowHandle.h"
#include "framework/app/FrameworkApp.h"
#include "framework/app/FrameworkStrings.h"
#include "framework/dialogs/FileDialogText.h"
#include "framework/docview/FrameworkDocument.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/FileStream.h"
#include "platform/MessageBox.h"

namespace {

SaveAsDialog* g_current = nullptr;  // interface thread only

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

SaveAsDialog::~SaveAsDialog() {
  if (g_current == this)
    g_current = nullptr;
}

SaveAsDialog* SaveAsDialog::Current() { return g_current; }

std::unique_ptr<SDXDocumentFile> SaveAsDialog::Run(FrameworkDocument* document) {
  formats_.reset(ListFileFormats(formatMask_));
  if (!formats_ || formats_->GetCount() == 0)
    return nullptr;
  FrameworkApp* app = FrameworkApp::Instance();
  std::string name;
  std::string folder = app ? app->GetCurrentFolder().Text() : "";
  FileFormatId preselect = 0;
  SDXDocumentFile* bound = document ? document->GetDocFile() : nullptr;
  if (bound && bound->GetFile() && bound->GetFile()->GetPath()) {
    const PathName* path = bound->GetFile()->GetPath();
    name = path->FileName();
    folder = path->Directory(false);
    preselect = bound->GetFormatId();
  } else if (document) {
    name = document->GetDisplayName().Text();
    if (bound)
      preselect = bound->GetFormatId();
  }
  currentType_ = 0;
  for (int16_t i = 0; i < formats_->GetCount(); ++i) {
    if (formats_->GetIdAt(i) == preselect) {
      currentType_ = i;
      break;
    }
  }
  defaultExtension_ = formats_->GetExtensionAt(static_cast<int16_t>(currentType_));

  wxDialog dialog(app ? app->GetTopWindow() : nullptr, wxID_ANY,
                  wxString::FromUTF8(framework::FrameworkString(framework::kStringFileDialogTitle)),
                  wxDefaultPosition, wxSize(700, 460), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  window_ = &dialog;
  const auto types = framework::SaveDialogTypes(*formats_);
  files_ = new wxFileCtrl(&dialog, wxID_ANY, wxString::FromUTF8(folder), wxString::FromUTF8(name),
                          wxString::FromUTF8(framework::Wildcard(types)), wxFC_SAVE);
  files_->SetFilterIndex(currentType_);
  files_->Bind(wxEVT_FILECTRL_FILTERCHANGED, [this](wxFileCtrlEvent& event) { TakeType(event.GetFilterIndex()); });
  files_->Bind(wxEVT_FILECTRL_FILEACTIVATED, [this](wxFileCtrlEvent&) { Confirm(); });
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(files_, 1, wxEXPAND | wxALL, 6);
  column->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  dialog.SetSizer(column);
  dialog.Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Confirm(); }, wxID_OK);
  CenterWindowHandle(&dialog);
  OnInitialize();
  TakeType(currentType_);

  g_current = this;
  const int answer = dialog.ShowModal();
  g_current = nullptr;
  window_ = nullptr;
  files_ = nullptr;
  formats_.reset();
  if (wxWindow* top = app ? app->GetTopWindow() : nullptr)
    top->Update();
  std::unique_ptr<SDXDocumentFile> result = std::move(file_);
  if (answer != wxID_OK || !result)
    return nullptr;
  DiskFile stream(PathName(chosenPath_.c_str()));
  if (!result->SetFile(&stream))
    return nullptr;
  if (app)
    app->SetCurrentFolder(chosenPath_.c_str());
  return result;
}

void SaveAsDialog::TakeType(int index) {
  if (!formats_ || index < 0 || index >= formats_->GetCount())
    return;
  const FileFormatId id = formats_->GetIdAt(static_cast<int16_t>(index));
  defaultExtension_ = formats_->GetExtensionAt(static_cast<int16_t>(index));
  if (!file_ || file_->GetFormatId() != id) {
    if (std::unique_ptr<SDXDocumentFile> made{CreateImageDocFileOfType(nullptr, id)}) {
      file_ = std::move(made);
      std::vector<std::string> known;
      for (int16_t i = 0; i < formats_->GetCount(); ++i)
        known.push_back(formats_->GetExtensionAt(i));
      if (files_ && !FileName().empty())
        SetFileName(framework::FixExtension(FileName(), defaultExtension_, known));
    }
  }
  currentType_ = index;
}

void SaveAsDialog::SelectType(int index) {
  if (files_)
    files_->SetFilterIndex(index);
  TakeType(index);
}

void SaveAsDialog::SetFileName(const std::string& name) {
  if (files_)
    files_->SetFilename(wxString::FromUTF8(name));
}

std::string SaveAsDialog::FileName() const {
  return files_ ? std::string(files_->GetFilename().utf8_str()) : std::string();
}

void SaveAsDialog::ChoosePath(const std::string& path) {
  if (files_)
    files_->SetPath(wxString::FromUTF8(path));
}

std::string SaveAsDialog::ChosenPath() const {
  if (!files_)
    return std::string();
  std::string folder = files_->GetDirectory().utf8_str().data();
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder + FileName();
}

void SaveAsDialog::Confirm() {
  if (window_ && Finish())
    window_->EndModal(wxID_OK);
}

void SaveAsDialog::Cancel() {
  if (window_)
    window_->EndModal(wxID_CANCEL);
}

bool SaveAsDialog::Finish() {
  const std::string leaf = FileName();
  if (leaf.empty() || leaf.find('/') != std::string::npos)
    return false;
  chosenPath_ = ChosenPath();
  if (Exists(chosenPath_)) {
    const std::string question = chosenPath_ + " already exists.\nDo you want to replace it?";
    if (platform::ShowMessageBox(question.c_str(), GetAppCaption(), platform::kMbYesNo | platform::kMbIconWarning) !=
        platform::kIdYes)
      return false;
  }
  return true;
}
