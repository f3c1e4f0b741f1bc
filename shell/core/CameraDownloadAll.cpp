#include "shell/core/CameraDownloadAll.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "browser/core/AutoName.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/CameraDownload.h"
#include "browser/core/CameraPictureDownload.h"
#include "browser/core/ManagerPictureCatalog.h"
#include "cameradevice/PhotoDevice.h"
#include "cameradevice/dialog/CameraSettingsHost.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/Progress.h"
#include "platform/MessageBox.h"
#include "shell/core/CommandStrings.h"

namespace shell {

namespace {

bool FileExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The user's leave to replace the file at `path`.
bool MayOverwrite(const std::string& path) {
  const std::string question = browser::TextWithValue(kStringOverwriteFile, path);
  return platform::ShowMessageBox(question.c_str(), browser::kProductTitle,
                                  platform::kMbYesNo | platform::kMbIconQuestion) == platform::kIdYes;
}

}  // namespace

CameraDownloadAll::CameraDownloadAll(DownloadAllHost host) : host_(std::move(host)) {}

void CameraDownloadAll::Run() {
  PhotoDevice* device = host_.camera.GetPhotoDevice();
  if (!device)
    return;
  int32_t status = kPhotoOk;
  if (!device->IsConnected()) {
    if (host_.wait)
      host_.wait(true);
    host_.camera.SetStatusText(CommandString(kStringConnecting));
    status = device->Connect();
    host_.camera.SetStatusText("");
    if (host_.wait)
      host_.wait(false);
  }
  int32_t pictures = 0;
  if (status == kPhotoOk)
    status = device->CountAllPictures(&pictures);
  if (status != kPhotoOk) {
    host_.camera.ReportCameraError(status);
    return;
  }
  if (pictures < 1) {
    ShowCommandMessage(kStringNoImagesToDownload);
    return;
  }
  TextString folder("");
  if (host_.chooseFolder(folder))
    DownloadAllTo(folder.Text(), pictures);
}

int CameraDownloadAll::DownloadAllTo(const std::string& chosen, int32_t pictures) {
  PhotoDevice* device = host_.camera.GetPhotoDevice();
  std::string folder = chosen.empty() || chosen.back() != '/' ? chosen + "/" : chosen;
  std::vector<TextString> folders;
  if (device && device->HasFolders())
    device->ListFolders(folders);

  ProgressScope scope(ProgressSink::Current());
  scope.SetRange(0, pictures);
  scope.SetStep(1);
  TextString server(CommandString(kStringCameraServer));
  // No folders: one catalog of the whole camera.
  if (folders.empty())
    folders.emplace_back("");
  for (TextString& location : folders) {
    const CatalogHandle catalog = SDCS_CreateSpecificCatalogOnLocation(&location, &server, 0);
    if (catalog == kNoCatalog)
      continue;
    const int done = DownloadCatalog(catalog, folder, scope);
    SDCS_DoneWithCatalog(catalog);
    if (scope.IsCancelled())
      return 1;
    if (!done)
      return 0;
  }
  scope.Finish();
  return 1;
}

int CameraDownloadAll::DownloadCatalog(CatalogHandle catalog, std::string& folder, ProgressScope& scope) {
  const int32_t count = SDCS_NumberOfImages(catalog);
  const ImageKey* listed = SDCS_ImageKeys(catalog);
  if (count <= 0 || !listed)
    return 1;
  const std::vector<ImageKey> keys(listed, listed + count);
  PhotoDevice* device = host_.camera.GetPhotoDevice();

  // The first name asked tells whether the camera gives file names at all.
  browser::ManagerPictureCatalog pictures;
  TextString first;
  pictures.ImageFileName(keys.front(), &first);
  const browser::DownloadNamingHost naming{
      .fileNamesFailed = device && device->FileNamesFailed(),
      .chooseFolder = [this](const std::string& start) -> std::optional<std::string> {
        TextString other(start.c_str());
        if (!host_.chooseFolder(other))
          return std::nullopt;
        return std::string(other.Text());
      }};

  int result = 1;
  for (const ImageKey key : keys) {
    if (!SDCS_ImageDocFile(key)) {
      result = 0;
      continue;
    }
    std::string name;
    if (!browser::MakeDownloadFileName(pictures, naming, key, host_.naming, name, folder))
      continue;
    scope.SetText(browser::TextWithValue(kStringDownloadingImage, name).c_str());
    std::unique_ptr<MemoryFile> bytes;
    if (browser::DownloadCameraPicture(key, bytes, scope.Sink()) != kPhotoOk || !bytes) {
      if (device && !device->IsConnected()) {
        host_.camera.SetCameraConnected(0);
        break;
      }
      if (scope.IsCancelled())
        return 0;
      continue;
    }
    const std::string target = browser::PathInFolder(folder, name);
    if ((!FileExists(target) || MayOverwrite(target)) && !WritePicture(*bytes, target))
      return 0;
    scope.Step(1);
    if (scope.IsCancelled())
      return 0;
  }
  return result;
}

bool CameraDownloadAll::WritePicture(MemoryFile& bytes, const std::string& target) {
  if (browser::WriteMemoryFile(bytes, target))
    return true;
  ShowCommandMessage(kStringDownloadRefused);
  return false;
}

}  // namespace shell
