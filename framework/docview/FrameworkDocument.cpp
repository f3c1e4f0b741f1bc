#include "framework/docview/FrameworkDocument.h"

#include <strings.h>

#include <string>

#include "fileformats/SDXDocumentFile.h"
#include "fileformats/SDXImageDocFile.h"
#include "framework/app/FrameworkApp.h"
#include "framework/app/FrameworkStrings.h"
#include "framework/dialogs/SaveAsDialog.h"
#include "framework/docview/PendingDocumentFile.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/base/PathName.h"
#include "platform/MessageBox.h"

namespace {
constexpr int32_t kErrorCannotOpen = 6;
constexpr int32_t kErrorCannotWrite = 7;
constexpr int32_t kErrorTemplateSize = 13;
}  // namespace

FrameworkDocument::~FrameworkDocument() = default;

bool FrameworkDocument::CloseDocument() {
  OnCloseDocument();
  return true;
}

bool FrameworkDocument::UserMayClose(const wxDocument* doc) {
  const auto* framework = dynamic_cast<const FrameworkDocument*>(doc);
  return !framework || framework->IsUserClosable();
}

bool FrameworkDocument::TryBefore(wxEvent& event) {
  if (!userClosable_ && event.GetId() == wxID_CLOSE) {
    if (event.GetEventType() == wxEVT_UPDATE_UI) {
      static_cast<wxUpdateUIEvent&>(event).Enable(false);
      return true;
    }
    if (event.GetEventType() == wxEVT_MENU)
      return true;
  }
  return wxDocument::TryBefore(event);
}

int32_t FrameworkDocument::SaveToDocFile(SDXDocumentFile*) { return 0; }

std::unique_ptr<SaveAsDialog> FrameworkDocument::CreateSaveAsDialog() { return nullptr; }

void FrameworkDocument::SetDisplayName(const TextString& name) {
  displayName_ = name;
  for (wxView* view : GetViewsVector())
    view->OnChangeFilename();
}

wxString FrameworkDocument::GetUserReadableName() const {
  if (!displayName_.IsEmpty())
    return wxString::FromUTF8(displayName_.Text());
  return wxDocument::GetUserReadableName();
}

bool FrameworkDocument::OnOpenDocument(const wxString& path) {
  SDXDocumentFile* pending = GetPendingDocumentFile();
  if (!pending)
    return false;
  TextString name;
  pending->GetFileName(name);
  if (strcasecmp(path.utf8_str().data(), name.Text()) != 0)
    return false;
  std::unique_ptr<SDXDocumentFile> file = PendingDocumentFile::Take();
  if (!file)
    return false;
  docFile_ = std::move(file);
  if (!LoadFromDocFile())
    return false;
  const PathName* bound = docFile_->GetFile() ? docFile_->GetFile()->GetPath() : nullptr;
  untitledNumber_ = bound ? 0 : 1;
  SetDisplayName(bound ? TextString(bound->Text()) : name);
  Modify(false);
  UpdateAllViews();
  return true;
}

bool FrameworkDocument::OnNewDocument() {
  if (!InitNewDocument())
    return false;
  untitledNumber_ = NextUntitledNumber();
  SetDisplayName(TextString((std::string(GetBaseName()) + std::to_string(untitledNumber_)).c_str()));
  Modify(false);
  UpdateAllViews();
  return true;
}

bool FrameworkDocument::OnSaveModified() {
  if (!IsModified())
    return true;
  const std::string prompt = wxString::Format(wxString::FromUTF8(framework::FrameworkString(framework::kStringAskToSave)),
                                              wxString::FromUTF8(displayName_.Text()))
                                 .utf8_str()
                                 .data();
  switch (platform::ShowMessageBox(prompt.c_str(), GetAppCaption(),
                                   platform::kMbYesNoCancel | platform::kMbIconQuestion)) {
    case platform::kIdCancel: return false;
    case platform::kIdNo: return true;
    default: break;
  }
  SaveCommand();
  return !IsModified();
}

bool FrameworkDocument::SaveCommand() {
  if (untitledNumber_ != 0)
    return SaveAsCommand();
  const int32_t error = SaveToDocFile(docFile_.get());
  if (error != 0) {
    ReportSaveFailure(error, docFile_.get(), false);
    return false;
  }
  Modify(false);
  return true;
}

bool FrameworkDocument::SaveAsCommand() {
  std::unique_ptr<SDXDocumentFile> file;
  if (std::unique_ptr<SaveAsDialog> dialog = CreateSaveAsDialog())
    file = dialog->Run(this);
  if (!file)
    return false;
  const int32_t error = SaveToDocFile(file.get());
  if (error != 0) {
    ReportSaveFailure(error, file.get(), true);
    return false;
  }
  docFile_ = std::move(file);
  untitledNumber_ = 0;
  Modify(false);
  TextString name;
  docFile_->GetFileName(name);
  SetFilename(wxString::FromUTF8(name.Text()), false);
  SetDisplayName(name);
  if (FrameworkApp* app = FrameworkApp::Instance())
    app->AddToRecentFileList(GetFilename());
  return true;
}

void FrameworkDocument::ReportSaveFailure(int32_t error, SDXDocumentFile* file, bool newFile) {
  std::string text = framework::FrameworkString(framework::kStringSaveFailed);
  FileStream* stream = file ? file->GetFile() : nullptr;
  TextString detail;
  const bool streamText = newFile ? error == kErrorCannotOpen : error == kErrorCannotOpen || error == kErrorCannotWrite;
  if (streamText && stream && stream->GetErrorText(detail))
    text += detail.Text();
  if (newFile && error == kErrorCannotWrite) {
    auto* image = dynamic_cast<SDXImageDocFile*>(file);
    if (image && image->GetLastError() == kErrorTemplateSize)
      text += framework::FrameworkString(framework::kStringTemplateSize);
  }
  platform::ShowMessageBox(text.c_str(), GetAppCaption(), platform::kMbOk);
}
