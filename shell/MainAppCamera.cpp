// The application's camera sheet: its template, the camera folder it shows
// in place of the disk sheet, and the pictures opened from it.

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "browser/CorvaneCameraContactSheet.h"
#include "browser/CorvaneCameraContactSheetDocument.h"
#include "browser/SDXCamView.h"
#include "browser/core/BrowserStrings.h"
#include "cameradevice/PhotoDevice.h"
#include "editor/document/SDXCorvaneDocument.h"
#include "fileformats/SDXDocumentFile.h"
#include "framework/app/DocumentKinds.h"
#include "framework/docview/KindDocTemplate.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "shell/MainApp.h"
#include "shell/PropertyTexts.h"
#include "shell/SDXCorvaneAppFrameWindow.h"

void MainApp::AddCameraSheetTemplate() {
  AddTemplateWithKind(new KindDocTemplate<CorvaneCameraContactSheetDocument, CorvaneCameraContactSheet>(
                          DocManager(), "Camera", "Camera"),
                      kCameraSheetKind);
}

void MainApp::AddCameraTree() {
  wxWindow* pane = frame_->GetCameraTreePane();
  cameraTree_ = new SDXCamView(pane);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(cameraTree_, 1, wxEXPAND);
  pane->SetSizer(sizer);
}

void MainApp::CameraSettingsChanged() {
  // The tree goes with the main window.
  if (frame_ && cameraTree_)
    cameraTree_->ResetCameraItems();
}

namespace {

void HideSheet(SDXContactSheetDocument* sheet) {
  if (SDXDocFrameWindow* frame = sheet ? sheet->SheetFrame() : nullptr)
    frame->HidePage();
}

void ShowSheet(SDXContactSheetDocument& sheet) {
  if (SDXDocFrameWindow* frame = sheet.SheetFrame()) {
    frame->ShowPage();
    frame->ActivateFrame();
  }
}

}  // namespace

void MainApp::ShowCameraFolder(const std::string& path, int force) {
  // A request left waiting while the program closes shows nothing.
  if (!settings_ || !frame_ || IsScheduledForDestruction(frame_))
    return;
  cameraFolderNumber_ = shell::CameraFolderNumber(path);
  HideSheet(DiskSheet());
  const bool hasFolders = photoDevice_ && photoDevice_->HasFolders();
  // A camera without folders always shows as a whole.
  const std::string location = hasFolders ? path : std::string();
  if (!cameraSheet_) {
    cameraSheet_ = static_cast<CorvaneCameraContactSheetDocument*>(NewDocument(kCameraSheetKind));
    if (!cameraSheet_)
      return;
    wxBusyCursor wait;
    cameraSheet_->OpenLocation(TextString(location.c_str()), 0);
    shownCameraFolder_ = path;
  } else if (path != shownCameraFolder_ || force) {
    shownCameraFolder_ = path;
    wxBusyCursor wait;
    cameraSheet_->OpenLocation(TextString(location.c_str()), 0);
  } else {
    TextString status;
    status.FormatId(browser::kStringFolderContains, cameraSheet_->ImageCount());
    SetStatusPane(1, status.Text());
  }
  ShowSheet(*cameraSheet_);
}

void MainApp::HideCameraSheet() { HideSheet(cameraSheet_.get()); }

void MainApp::RefreshCameraSheet() {
  if (cameraSheet_)
    cameraSheet_->CloseCatalog();
  if (!photoDevice_)
    return;
  if (const int32_t status = photoDevice_->Reconnect(); status != kPhotoOk) {
    ReportCameraError(status);
    return;
  }
  SetCameraConnected(1);
  // The folder shown may have gone from the camera meanwhile.
  std::string folder = shownCameraFolder_;
  if (cameraTree_ && !cameraTree_->RefreshCameraItems(folder))
    folder.clear();
  ShowCameraFolder(folder, 1);
}

bool MainApp::CameraSheetSelected() const {
  SDXDocFrameWindow* page = cameraSheet_ ? cameraSheet_->SheetFrame() : nullptr;
  return page && frame_ && frame_->Pages()->GetCurrentPage() == page;
}

PictureProperties* MainApp::OpenPictureCopy(std::unique_ptr<SDXDocumentFile> file, uint32_t kind,
                                            const std::string& savePath) {
  auto* doc = dynamic_cast<SDXCorvaneDocument*>(OpenUntitledCopy(std::move(file), kind, savePath));
  return doc ? &doc->Properties() : nullptr;
}
