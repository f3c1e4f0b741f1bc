#pragma once
// The program's application object: one instance per user, the profile
// under the product title, the image file formats, the image commands and
// the zoom steps, the user's settings, and the photo device lent to the
// camera plug-in while the program runs. It serves the browser as its
// application: settings, status panes, the camera connection and its
// messages, the download folder, opening image documents.

#include <memory>
#include <string>
#include <vector>

#include <wx/weakref.h>

#include "browser/ApplicationServices.h"
#include "browser/CorvaneCameraContactSheetDocument.h"
#include "browser/CorvaneDiskContactSheetDocument.h"
#include "framework/app/ImageApp.h"
#include "imagecore/base/TextString.h"

class AboutDialog;
class AppCommands;
class AppSettings;
class SDXCamView;
class PhotoDevice;
class SDXCorvaneAppFrameWindow;

class MainApp : public ImageApp, public ApplicationServices {
 public:
  MainApp();
  ~MainApp() override;

  bool OnInit() override;
  // The image application's set-up, the settings, the photo device lent to
  // the camera plug-in; false when the settings cannot be made.
  bool LateInitialize() override;
  // Takes the photo device back from the camera plug-in and deletes it, then
  // saves the settings.
  int OnAppExit() override;
  bool RegisterFileFormats() override;
  const char* GetRegistryCompany() const override { return "Corvane Japan"; }
  bool CreateDocTemplates() override;
  SDXAppFrameWindow* CreateMainFrame() override;
  // A window saved minimised comes back maximised.
  void AdjustWindowPlacement(framework::WindowPlacement& placement) override;
  bool CreateImageCommands() override;
  // The program's tools, the wand's tolerance from the settings once they
  // are read.
  bool CreateToolManager() override;
  // 4:1, 2:1, 1:1, 1:2, 1:4, 1:8, never doubling.
  bool SetUpZoomSteps() override;
  // A folder named on the command line becomes the folder shown first
  // instead of a document to open.
  void ParseCommandLineInfo() override;
  // Close All closes the image documents alone, never a contact sheet.
  bool CloseAllDocuments() override;
  bool UpdateCloseAllDocuments() override;
  // Only the image documents are asked; the sheets close without asking.
  bool CanCloseDocuments() override;
  // The splash until the main window has shown for a while; no idle close.
  void ShowSplash() override;
  void CloseSplash(int flag) override;
  void ShowAboutBox() override;
  // Closes the splash and opens an untitled disk contact sheet.
  void OnFileNew() override;
  // The program's print job with its options dialog, on the print setup.
  std::unique_ptr<PrintJob> CreatePrintJob(uint32_t kind) override;

  // Opens every file below the folder (FilesBelow), asking first when there
  // are many.
  void OpenFolderRecursively(const std::string& folder);
  // Files and folders dropped on the page area.
  void OpenDroppedPaths(const std::vector<std::string>& paths);
  // The magic wand takes the settings' tolerance.
  void ApplyWandTolerance();
  // Reconnects the camera and reads the shown camera folder again, or the
  // whole camera when that folder has gone.
  void RefreshCameraSheet();


  // --- the browser's application services
  AppSettings& Settings() override { return *settings_; }
  const AppSettings* GetAppSettings() const override { return settings_.get(); }
  void SetStatusPane(int pane, const char* text) override { FrameworkApp::SetStatusText(pane, text); }
  PictureProperties* OpenImageDocument(std::unique_ptr<SDXDocumentFile> file, uint32_t kind) override;
  // Opens the picture file as an image document with its property texts
  // filled; null when no format reads it or no document opened.
  wxDocument* OpenImagePath(const PathName& path) override;
  bool OpenImagePath(const std::string& path) override;
  // Shows the folder in the disk sheet, made on first use; the folder
  // already shown is read again only when forced, else the status shows
  // its count.
  void ShowDiskFolder(const std::string& folder, int force) override;
  // Shows the camera sheet's page on the camera folder ("" the whole
  // camera), in place of the disk sheet's; the folder shown is read again
  // only when forced.
  void ShowCameraFolder(const std::string& path, int force) override;
  bool GetShownFolder(std::string& folder) override;
  int GetCameraFolderNumber() override { return cameraFolderNumber_; }
  PictureProperties* OpenPictureCopy(std::unique_ptr<SDXDocumentFile> file, uint32_t kind,
                                     const std::string& savePath) override;
  // Whether the camera sheet's page is the one selected.
  bool CameraSheetSelected() const;
  // The camera sheet's document, null before the first camera folder is shown.
  CorvaneCameraContactSheetDocument* GetCameraSheetDocument() const { return cameraSheet_.get(); }
  // The user's choice of a folder to download into: true with `folder` set
  // when it is writable; a folder that cannot be written is refused with
  // its message. Choosing the shown folder makes the next show re-read it.
  bool ChooseDownloadFolder(TextString& folder) override;
  PhotoDevice* GetPhotoDevice() override { return photoDevice_.get(); }
  // The status's message in a box; nothing for a status without one.
  void ReportCameraError(int32_t status) override;
  // A loss shows the connection message and tells the camera plug-in that
  // its data source is gone.
  void SetCameraConnected(int connected) override;
  bool IsCameraConnected() override { return cameraConnected_; }
  int CheckCameraConnection() override;
  void SetStatusText(const char* text) override { FrameworkApp::SetStatusText(0, text); }
  using FrameworkApp::SetStatusText;
  // The camera tree shows the camera's name again.
  void CameraSettingsChanged() override;
  SDXCorvaneAppFrameWindow* Frame() const { return frame_; }
  // The one disk sheet; null until a folder was shown.
  CorvaneDiskContactSheetDocument* DiskSheet() const { return diskSheet_.get(); }
  const std::string& HelpPath() const { return helpPath_; }
  // The program's help page in the desktop's browser.
  void ShowHelp();

 private:
  void LendPhotoDevice(PhotoDevice* device);
  void AddCameraSheetTemplate();
  // The camera tree in the main window's camera-tree pane.
  void AddCameraTree();
  // The camera sheet's page leaves the pages while the disk sheet shows.
  void HideCameraSheet();

  SDXCorvaneAppFrameWindow* frame_ = nullptr;  // owned by the toolkit
  std::unique_ptr<AppCommands> commands_;
  wxWeakRef<AboutDialog> splash_;  // owned by the toolkit
  // Owned by the document manager; null once it went.
  wxWeakRef<CorvaneDiskContactSheetDocument> diskSheet_;
  std::unique_ptr<PhotoDevice> photoDevice_;
  std::unique_ptr<AppSettings> settings_;
  std::string helpPath_;
  std::string startFolder_;
  std::string shownDiskFolder_;
  bool cameraConnected_ = false;
  wxWeakRef<CorvaneCameraContactSheetDocument> cameraSheet_;
  SDXCamView* cameraTree_ = nullptr;                          // owned by its pane
  std::string shownCameraFolder_;
  int cameraFolderNumber_ = 0;
};
