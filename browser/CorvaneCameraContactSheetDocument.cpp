#include "browser/CorvaneCameraContactSheetDocument.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <filesystem>

#include "browser/ApplicationServices.h"
#include "browser/CameraPictureProperties.h"
#include "browser/CatalogImagePropertiesDialog.h"
#include "browser/CorvaneCameraContactSheetTable.h"
#include "browser/FileExistsDialog.h"
#include "browser/ContactSheetPane.h"
#include "browser/SDXContactSheet.h"
#include "browser/SheetCommands.h"
#include "browser/core/AutoName.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/CameraDownload.h"
#include "browser/core/CameraDragFiles.h"
#include "browser/core/CameraPictureDownload.h"
#include "browser/core/CameraSheetCaptions.h"
#include "cameradevice/PhotoDevice.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/SDXDocumentFile.h"
#include "framework/drawing/ProgressDialogSink.h"
#include "framework/settings/AppSettings.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/Progress.h"
#include "platform/MessageBox.h"
#include "platform/ProcessTempFolder.h"

namespace {

browser::FileExistsAsk g_fileExistsAsk;

PhotoDevice* Device() { return browser::Services().GetPhotoDevice(); }

bool DeviceConnected() { return Device() && Device()->IsConnected(); }

// What the download naming needs of the program.
browser::DownloadNamingHost NamingHost() {
  return {.fileNamesFailed = Device() && Device()->FileNamesFailed(),
          .checkConnection = [] { browser::Services().CheckCameraConnection(); },
          .chooseFolder = [](const std::string& from) -> std::optional<std::string> {
            TextString folder(from.c_str());
            if (!browser::Services().ChooseDownloadFolder(folder))
              return std::nullopt;
            return std::string(folder.Text());
          }};
}

int32_t ReadPicture(ImageKey key, std::unique_ptr<MemoryFile>& bytes) {
  return browser::DownloadCameraPicture(key, bytes, ProgressSink::Current());
}

}  // namespace

CorvaneCameraContactSheetDocument::CorvaneCameraContactSheetDocument() {
  serverName_.Assign(browser::BrowserString(browser::kStringCameraServer));
}

void CorvaneCameraContactSheetDocument::SetFileExistsAsk(browser::FileExistsAsk ask) {
  g_fileExistsAsk = std::move(ask);
}

browser::FileExistsAsk CorvaneCameraContactSheetDocument::FileExistsAsk() {
  return g_fileExistsAsk ? g_fileExistsAsk : FileExistsDialogAsk(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

bool CorvaneCameraContactSheetDocument::InitNewDocument() {
  if (!SetViews(static_cast<SDXContactSheet*>(GetFirstView()), new CorvaneCameraContactSheetTable))
    return false;
  SetViewMode(ViewModeSetting());
  return true;
}

PictureProperties* CorvaneCameraContactSheetDocument::OpenImage(ImageKey key, std::unique_ptr<SDXDocumentFile> file) {
  PictureProperties* properties = SDXContactSheetDocument::OpenImage(key, std::move(file));
  browser::FillImageDocumentProperties(properties, key);
  return properties;
}

void CorvaneCameraContactSheetDocument::Refresh() {
  uint16_t count = 0;
  if (PhotoDevice* device = Device())
    if (const int32_t status = device->GetPictureCount(&count))
      browser::Services().ReportCameraError(status);
  SDXContactSheetDocument::Refresh();
}

std::unique_ptr<browser::SheetCaptions> CorvaneCameraContactSheetDocument::Captions() {
  return std::make_unique<browser::CameraSheetCaptions>(Pictures(), Location().Text());
}

// --- opening

void CorvaneCameraContactSheetDocument::OpenSelected() {
  if (!DeviceConnected())
    return;
  std::vector<ImageKey> keys;
  for (const ImageKey key : SelectedKeys()) {
    const bool hasPicture = SDCS_ImageDocFile(key) != nullptr;
    if (IsConnectionIntact() && hasPicture)
      keys.push_back(key);
  }
  if (!keys.empty()) {
    // The downloads' progress window, with its Cancel.
    const std::unique_ptr<ProgressDialogSink> window = ProgressDialogSink::UnlessOneIsCurrent();
    OpenCameraPictures(keys);
  }
  IsConnectionIntact();
}

int CorvaneCameraContactSheetDocument::OpenCameraPictures(const std::vector<ImageKey>& keys) {
  ProgressScope progress(ProgressSink::Current());
  progress.SetRange(0, 2 * static_cast<int32_t>(keys.size()));
  std::string shownFolder;
  browser::Services().GetShownFolder(shownFolder);
  // A folder of its own, so no copy meets a file of the same name.
  const std::string copies = browser::MakeTransferFolder();
  if (copies.empty())
    return 0;
  // Camera names whatever the user's rule: Save offers the camera's name.
  browser::CameraDownload download(Pictures(), NamingHost(), browser::DownloadNaming::CameraNames,
                                   {.read = ReadPicture, .ask = FileExistsAsk()});
  int result = 1;
  int32_t step = 1;
  for (const ImageKey key : keys) {
    if (!browser::Services().IsCameraConnected() || !SDCS_ImageDocFile(key))
      continue;
    std::string folder = copies;
    std::string copy;
    const browser::DownloadOutcome outcome = download.DownloadOne(key, folder, &copy);
    progress.SetPosition(step++);
    if (outcome == browser::DownloadOutcome::NoName)
      result = 0;
    if (outcome != browser::DownloadOutcome::Written)
      continue;
    const DiskFile stream{PathName(copy.c_str())};
    std::unique_ptr<SDXDocumentFile> file(CreateImageDocFileForFile(stream, kFileFormatMaskImages, true, true));
    if (file) {
      const uint32_t kind = static_cast<uint32_t>(file->GetFormatId()) & 0xFFFF0000u;
      const std::string name = std::filesystem::path(copy).filename().string();
      const std::string savePath = shownFolder.empty() ? name : browser::PathInFolder(shownFolder, name);
      browser::FillImageDocumentProperties(browser::Services().OpenPictureCopy(std::move(file), kind, savePath), key);
    }
    progress.SetPosition(step++);
    std::filesystem::remove(copy);
  }
  platform::RemoveTree(copies);
  return result;
}

// --- downloads

int CorvaneCameraContactSheetDocument::DownloadImages(const std::string& folder, bool selectedOnly) {
  std::vector<ImageKey> keys;
  for (int32_t i = 0; i < ImageCount(); ++i)
    if (!selectedOnly || IsSelected(KeyAt(i)))
      keys.push_back(KeyAt(i));
  ProgressScope progress(ProgressSink::Current());
  progress.SetRange(0, static_cast<int32_t>(keys.size()));

  const AppSettings& settings = browser::Services().Settings();
  const browser::DownloadNaming naming =
      settings.nameSetting == 1 ? browser::DownloadNaming::AutoNames : browser::DownloadNaming::CameraNames;
  browser::CameraDownload download(
      Pictures(), NamingHost(), naming,
      {.read = ReadPicture,
       .ask = FileExistsAsk(),
       .writeFailed = [](const std::string&) { browser::ShowBrowserMessage(browser::kStringCannotDownloadHere); },
       .downloading = [&progress](const std::string& name) {
         progress.SetText(browser::TextWithValue(browser::kStringDownloadingImage, name).c_str());
       }});
  int result = 1;
  std::string target = folder;
  for (size_t i = 0; i < keys.size(); ++i) {
    progress.SetPosition(static_cast<int32_t>(i));
    if (!browser::Services().IsCameraConnected()) {
      result = 0;
      continue;
    }
    const browser::DownloadOutcome outcome = download.DownloadOne(keys[i], target);
    browser::Services().CheckCameraConnection();
    result = outcome == browser::DownloadOutcome::WriteFailed ? 0 : 1;
    if (outcome == browser::DownloadOutcome::CancelAll)
      break;
  }
  return result;
}

void CorvaneCameraContactSheetDocument::DownloadSelected() {
  // A camera not connected at the start is told once here; a connection
  // lost during the downloads was told by the connection check.
  if (!DeviceConnected()) {
    browser::ShowBrowserMessage(browser::kStringCannotConnect);
    return;
  }
  AppSettings& settings = browser::Services().Settings();
  TextString folder;
  settings.GetDownloadFolder(folder);
  if (browser::Services().ChooseDownloadFolder(folder)) {
    settings.SetDownloadFolder(folder.Text());
    DownloadImages(folder.Text(), true);
  }
  IsConnectionIntact();
}

// --- protection and deletion

bool CorvaneCameraContactSheetDocument::RefusedForProtectedCard() {
  if (!Device() || !Device()->IsCardProtected())
    return false;
  browser::ShowBrowserMessage(browser::kStringCardProtected);
  return true;
}

void CorvaneCameraContactSheetDocument::ProtectSelected(bool on) {
  if (SelectedCount() == 0)
    return;
  if (on && RefusedForProtectedCard())
    return;
  if (!browser::Services().IsCameraConnected()) {
    browser::ShowBrowserMessage(browser::kStringCannotConnect);
    return;
  }
  if (!on && RefusedForProtectedCard())
    return;
  for (const ImageKey key : std::vector<ImageKey>(SelectedKeys())) {
    SDCS_ImageProtect(key, on ? 1 : 0);
    if (!IsConnectionIntact())
      break;
  }
}

void CorvaneCameraContactSheetDocument::DeleteCameraPictures() {
  if (RefusedForProtectedCard())
    return;
  DeleteSelected();
  LoadCatalog(Catalog());
}

void CorvaneCameraContactSheetDocument::ShowProperties() {
  if (SelectedCount() != 1)
    return;
  const ImageKey key = SelectedKeys()[0];
  CatalogImagePropertiesDialog::Create(wxTheApp->GetTopWindow(), Pictures(), key, false)->ShowModal();
  if (ContactSheetPane* view = CurrentView())
    view->RedrawKey(key);
}

std::optional<bool> CorvaneCameraContactSheetDocument::OneSelectedProtection() {
  bool isProtected = false;
  if (SelectedCount() != 1 || SDCS_ImageIsProtected(SelectedKeys()[0], &isProtected) != CatalogOk)
    return std::nullopt;
  return isProtected;
}

// --- commands

bool CorvaneCameraContactSheetDocument::TryBefore(wxEvent& event) {
  if (event.GetEventType() == wxEVT_MENU && HandleCameraCommand(event.GetId()))
    return true;
  if (event.GetEventType() == wxEVT_UPDATE_UI && UpdateCameraCommand(static_cast<wxUpdateUIEvent&>(event)))
    return true;
  return SDXContactSheetDocument::TryBefore(event);
}

bool CorvaneCameraContactSheetDocument::HandleCameraCommand(int id) {
  switch (id) {
    case commands::kProperties: ShowProperties(); return true;
    case commands::kDownloadSelected: DownloadSelected(); return true;
    case commands::kProtectOn: ProtectSelected(true); return true;
    case commands::kProtectOff: ProtectSelected(false); return true;
    case commands::kDeleteSelected: DeleteCameraPictures(); return true;
    default: return false;
  }
}

bool CorvaneCameraContactSheetDocument::UpdateCameraCommand(wxUpdateUIEvent& event) {
  switch (event.GetId()) {
    case commands::kProperties: event.Enable(SelectedCount() == 1); return true;
    case commands::kDownloadSelected: event.Enable(SelectedCount() > 0); return true;
    case commands::kProtectOn:
    case commands::kProtectOff: {
      const std::optional<bool> one = OneSelectedProtection();
      // "On" is checked for a protected picture and "Off" for another; each
      // is enabled where it changes something.
      const bool on = event.GetId() == commands::kProtectOn;
      event.Check(one && *one == on);
      event.Enable(one ? *one != on : SelectedCount() > 0);
      return true;
    }
    default: return false;
  }
}
