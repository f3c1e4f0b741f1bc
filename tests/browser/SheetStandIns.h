#pragma once
// A small application with a contact sheet, as the sheet tests and the
// sheet benchmark run it: the disk sheet's document kind with a details
// table of four columns, and a stand-in for the program's services.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/ApplicationServices.h"
#include "browser/SDXContactSheet.h"
#include "browser/SDXContactSheetDocument.h"
#include "browser/SDXContactSheetTable.h"
#include "TempFolder.h"
#include "fileformats/SDXDocumentFile.h"
#include "framework/app/DocumentKinds.h"
#include "framework/app/ImageApp.h"
#include "framework/app/InstanceRegistry.h"
#include "framework/docview/KindDocTemplate.h"
#include "framework/settings/AppSettings.h"

namespace sheettest {

// The program's services as the tests see them: the settings, the status
// panes and the documents asked for.
class StandInServices : public ApplicationServices {
 public:
  StandInServices() : settings_("Software", "Corvane Japan", "Snapdeck Sheet Test", "", "") {}

  AppSettings& Settings() override { return settings_; }
  void SetStatusPane(int pane, const char* text) override { statusPanes[pane] = text; }
  PictureProperties* OpenImageDocument(std::unique_ptr<SDXDocumentFile> file, uint32_t kind) override {
    TextString path;
    file->GetFileName(path);
    opened.push_back({path.Text(), kind});
    return nullptr;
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
  PhotoDevice* GetPhotoDevice() override { return nullptr; }
  void ReportCameraError(int32_t) override {}
  void SetCameraConnected(int) override {}
  bool IsCameraConnected() override { return false; }
  int CheckCameraConnection() override { return 0; }
  void SetStatusText(const char* text) override { statusPanes[0] = text; }
  void CameraSettingsChanged() override {}

  std::string statusPanes[4];
  std::vector<std::pair<std::string, uint32_t>> opened;
  std::string shownDisk, shownCamera;

 private:
  AppSettings settings_;
};

// A details table with four columns that records the columns removed.
class DiskSheetTable : public SDXContactSheetTable {
 public:
  std::vector<int32_t> ColumnKinds() const override { return kinds; }
  void ColumnRemoved(int32_t kind) override { removed.push_back(kind); }

  std::vector<int32_t> kinds{browser::kColumnName, kPropertySizeKb, kPropertyFileType, kPropertyPixelSize};
  std::vector<int32_t> removed;
};

// The disk sheet as the program makes it: the disk server's catalogs.
class DiskSheetDocument : public SDXContactSheetDocument {
 public:
  DiskSheetDocument() { serverName_.Assign("Corvane Lumetra Disk"); }
  bool InitNewDocument() override {
    return SetViews(static_cast<SDXContactSheet*>(GetFirstView()), new DiskSheetTable);
  }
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
    AddTemplateWithKind(new KindDocTemplate<DiskSheetDocument, SDXContactSheet>(DocManager(), "Sheets", "Sheet"),
                        kDiskSheetKind);
    return true;
  }
  std::string SpillFolder() const override { return folder_.Path(); }

 private:
  TempFolder folder_;
};

inline SheetApp& App() { return *static_cast<SheetApp*>(FrameworkApp::Instance()); }

}  // namespace sheettest
