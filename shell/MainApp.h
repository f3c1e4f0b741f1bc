#pragma once
// The program's application object: one instance per user, the profile
// under the product title, the image file formats, the image commands and
// the zoom steps, the user's settings, and the photo device lent to the
// camera plug-in while the program runs.

#include <memory>
#include <string>
#include <vector>

#include "framework/app/ImageApp.h"
#include "imagecore/base/TextString.h"

class AppSettings;
class PhotoDevice;
class SDXCorvaneAppFrameWindow;

class MainApp : public ImageApp {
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
  // 4:1, 2:1, 1:1, 1:2, 1:4, 1:8, never doubling.
  bool SetUpZoomSteps() override;
  // A folder named on the command line becomes the folder shown first
  // instead of a document to open.
  void ParseCommandLineInfo() override;
  // Only the image documents are asked; the sheets close without asking.
  bool CanCloseDocuments() override;

  // Opens every file below the folder (FilesBelow), asking first when there
  // are many.
  void OpenFolderRecursively(const std::string& folder);
  // Files and folders dropped on the page area.
  void OpenDroppedPaths(const std::vector<std::string>& paths);

  PhotoDevice* GetPhotoDevice() const { return photoDevice_.get(); }
  AppSettings* Settings() const { return settings_.get(); }
  SDXCorvaneAppFrameWindow* Frame() const { return frame_; }
  const std::string& HelpPath() const { return helpPath_; }

 private:
  void LendPhotoDevice(PhotoDevice* device);

  SDXCorvaneAppFrameWindow* frame_ = nullptr;  // owned by the toolkit
  std::unique_ptr<PhotoDevice> photoDevice_;
  std::unique_ptr<AppSettings> settings_;
  std::string helpPath_;
  std::string startFolder_;
};
