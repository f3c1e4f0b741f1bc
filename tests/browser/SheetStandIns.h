#pragma once
// A small application with the disk and camera contact sheets, as the sheet
// tests and the sheet benchmark run them, and a stand-in for the program's
// services.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/ApplicationServices.h"
#include "browser/CorvaneCameraContactSheet.h"
#include "browser/CorvaneCameraContactSheetDocument.h"
#include "browser/CorvaneDiskContactSheetDocument.h"
#include "browser/SDXContactSheet.h"
#include "TempFolder.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "fileformats/SDXDocumentFile.h"
#include "framework/app/DocumentKinds.h"
#include "framework/app/ImageApp.h"
#include "framework/app/InstanceRegistry.h"
#include "framework/app/PrintJob.h"
#include "framework/docview/KindDocTemplate.h"
#include "editor/core/document/PictureProperties.h"
#include "framework/settings/AppSettings.h"

namespace sheettest {

// The program's services as the tests see them: the settings, the status
// panes and the documents asked for.
class StandInServices : public ApplicationServices {
 public:
  StandInServices() : settings_("Software", "Corvane Japan", "Snapdeck Sheet Test", "", "") {}

  AppSettings& Settings() override { return settings_; }
  void SetStatusPane(int pane, const char* text) override { statusPanes[pane] = text; }
  // The properties handed back when `giveProperties` is set, which the
  // next open replaces.
  PictureProperties* OpenImageDocument(std::unique_ptr<SDXDocumentFile> file, uint32_t kind) override {
    TextString path;
    file->GetFileName(path);
    opened.push_back({path.Text(), kind});
    properties.reset(giveProperties ? new PictureProperties : nullptr);
    return properties.get();
  }
  // A camera picture's copy: its bytes as they were when it was opened, and
  // the path its Save offers; its properties are kept.
  PictureProperties* OpenPictureCopy(std::unique_ptr<SDXDocumentFile> file, uint32_t kind,
                                     const std::string& savePath) override {
    TextString path;
    file->GetFileName(path);
    copies.push_back({path.Text(), ReadWholeFile(path.Text()), savePath});
    opened.push_back({path.Text(), kind});
    return &copyProperties.emplace_back();
  }
  bool OpenImagePath(const std::string&) override { return false; }
  void ShowDiskFolder(const std::string& path, int) override { shownDisk = path; }
  void ShowCameraFolder(const std::string& path, int) override { shownCamera = path; }
  bool GetShownFolder(std::string& folder) override {
    folder = shownDisk;
    return !shownDisk.empty();
  }
  int GetCameraFolderNumber() override { return cameraFolderNumber; }
  bool ChooseDownloadFolder(TextString& folder) override {
    if (downloadFolder.empty())
      return false;
    folder.Assign(downloadFolder.c_str());
    return true;
  }
  PhotoDevice* GetPhotoDevice() override { return photoDevice; }
  void ReportCameraError(int32_t status) override { reported.push_back(status); }
  // A loss is told to the camera plug-in and counted.
  void SetCameraConnected(int connected) override {
    if (!connected) {
      ++lossReports;
      TextString server("Corvane Lumetra Camera");
      SDCS_ConnectionToDataLost(&server);
    }
    cameraConnected = connected != 0;
  }
  bool IsCameraConnected() override { return cameraConnected; }
  int CheckCameraConnection() override {
    TextString server("Corvane Lumetra Camera");
    const int intact = SDCS_IsConnectionToDataLost(&server);
    if (!intact && cameraConnected)
      SetCameraConnected(0);
    return intact;
  }
  void SetStatusText(const char* text) override { statusPanes[0] = text; }
  void CameraSettingsChanged() override {}

  struct PictureCopy {
    std::string path;
    std::string bytes;
    std::string savePath;
  };

  std::string statusPanes[4];
  std::vector<std::pair<std::string, uint32_t>> opened;
  std::string shownDisk, shownCamera;
  bool giveProperties = false;
  std::unique_ptr<PictureProperties> properties;
  PhotoDevice* photoDevice = nullptr;  // borrowed
  bool cameraConnected = false;
  std::vector<int32_t> reported;
  // The camera side: the copies opened and their properties, the folder
  // number shown, the losses told, and the folder a download chooses
  // (none: the choice is cancelled).
  std::vector<PictureCopy> copies;
  std::deque<PictureProperties> copyProperties;
  int cameraFolderNumber = 0;
  int lossReports = 0;
  std::string downloadFolder;

 private:
  AppSettings settings_;
};

// Every test program runs as the only instance, whatever else runs.
class AloneInstanceRegistry : public framework::InstanceRegistry {
 public:
  bool Enter() override { return true; }
  bool IsFirst() const override { return true; }
  bool ServeRaiseRequests(std::function<void()>) override { return true; }
  bool AskFirstToRaise() override { return false; }
  void Leave() override {}
};

class SheetApp : public ImageApp {
 public:
  std::unique_ptr<framework::InstanceRegistry> MakeInstanceRegistry() override {
    return std::make_unique<AloneInstanceRegistry>();
  }
  bool CreateDocTemplates() override {
    AddTemplateWithKind(new KindDocTemplate<CorvaneDiskContactSheetDocument, SDXContactSheet>(DocManager(), "Sheets", "Sheet"),
                        kDiskSheetKind);
    AddTemplateWithKind(new KindDocTemplate<CorvaneCameraContactSheetDocument, CorvaneCameraContactSheet>(
                            DocManager(), "Camera", "Camera"),
                        kCameraSheetKind);
    return true;
  }
  std::string SpillFolder() const override { return folder_.Path(); }
  std::unique_ptr<PrintJob> CreatePrintJob(uint32_t kind) override {
    return printJobs ? printJobs(kind) : ImageApp::CreatePrintJob(kind);
  }

  // The print jobs a test hands out; the application's own without.
  std::function<std::unique_ptr<PrintJob>(uint32_t)> printJobs;

 private:
  TempFolder folder_;
};

inline SheetApp& App() { return *static_cast<SheetApp*>(FrameworkApp::Instance()); }

}  // namespace sheettest
