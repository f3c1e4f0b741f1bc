#pragma once
// A small application with the disk contact sheet, as the sheet tests and
// the sheet benchmark run it, and a stand-in for the program's services.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/ApplicationServices.h"
#include "browser/CorvaneDiskContactSheetDocument.h"
#include "browser/SDXContactSheet.h"
#include "TempFolder.h"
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
  bool OpenImagePath(const std::string&) override { return false; }
  void ShowDiskFolder(const std::string& path, int) override { shownDisk = path; }
  void ShowCameraFolder(const std::string& path, int) override { shownCamera = path; }
  bool GetShownFolder(std::string& folder) override {
    folder = shownDisk;
    return !shownDisk.empty();
  }
  int GetCameraFolderNumber() override { return 0; }
  bool ChooseDownloadFolder(TextString&) override { return false; }
  PhotoDevice* GetPhotoDevice() override { return photoDevice; }
  void ReportCameraError(int32_t status) override { reported.push_back(status); }
  void SetCameraConnected(int connected) override { cameraConnected = connected != 0; }
  bool IsCameraConnected() override { return cameraConnected; }
  int CheckCameraConnection() override { return 0; }
  void SetStatusText(const char* text) override { statusPanes[0] = text; }
  void CameraSettingsChanged() override {}

  std::string statusPanes[4];
  std::vector<std::pair<std::string, uint32_t>> opened;
  std::string shownDisk, shownCamera;
  bool giveProperties = false;
  std::unique_ptr<PictureProperties> properties;
  PhotoDevice* photoDevice = nullptr;  // borrowed
  bool cameraConnected = false;
  std::vector<int32_t> reported;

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
