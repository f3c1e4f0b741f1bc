#include "shell/MainApp.h"

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/utils.h>


#include <filesystem>
#include <iterator>

#include "browser/CorvaneDiskContactSheet.h"
#include "browser/CorvaneDiskContactSheetDocument.h"
#include "browser/DiskPictureCommands.h"
#include "browser/ImagePropertiesDialog.h"
#include "browser/core/BrowserStrings.h"
#include "browser/DiskSlideshowCommand.h"
#include "cameradevice/PhotoDevice.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "editor/core/commands/ImageCommandRegistry.h"
#include "editor/core/commands/RegisterImageCommands.h"
#include "editor/dialogs/EditorDialogs.h"
#include "editor/document/SDXCorvaneDocument.h"
#include "fileformats/SDXImageDocFile.h"
#include "editor/tools/MainToolManager.h"
#include "editor/view/SDXImageView.h"
#include "framework/app/DocumentKinds.h"
#include "framework/docview/KindDocTemplate.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "framework/hooks/PicturePropertiesHook.h"
#include "framework/settings/AppSettings.h"
#include "framework/dialogs/BrowseForFolder.h"
#include "platform/MessageBox.h"
#include "shell/AboutDialog.h"
#include "shell/AppCommands.h"
#include "shell/CameraSheetMenus.h"
#include "shell/DroppedFiles.h"
#include "shell/OpenedPictureProperties.h"
#include "shell/FolderWalk.h"
#include "shell/PrintOptionsDialog.h"
#include "shell/SDXCorvaneAppFrameWindow.h"
#include "shell/ShellStrings.h"
#include "shell/core/CameraMessages.h"
#include "shell/core/CommandStrings.h"
#include "shell/core/DownloadFolder.h"

MainApp::MainApp() {
  shell::InstallShellStrings();
  browser::InstallBrowserStrings();
  // The profile's key and the settings' key meet under the product title.
  SetAppName(wxString::FromUTF8(shell::ShellString(shell::kStringProductTitle)));
  SetAppDisplayName(GetAppName());
}

MainApp::~MainApp() { ExitInstance(); }

bool MainApp::OnInit() {
  if (!ImageApp::OnInit())
    return false;
  helpPath_ = std::filesystem::path(ProgramDirectory() + "../share/snapdeck/" +
                                    shell::ShellString(shell::kStringHelpFile))
                  .lexically_normal()
                  .string();
  return true;
}

void MainApp::ApplyWandTolerance() {
  if (auto* tools = dynamic_cast<MainToolManager*>(GetToolManager()))
    tools->ApplyWandTolerance(static_cast<uint16_t>(settings_->wandTolerance));
}

bool MainApp::LateInitialize() {
  if (!ImageApp::LateInitialize())
    return false;
  settings_ = std::make_unique<AppSettings>("Software", GetRegistryCompany(),
                                            shell::ShellString(shell::kStringProductTitle), "", "");
  firstColour = {255, 255, 255};
  secondColour = {0, 0, 0};
  settings_->Load();
  ApplyWandTolerance();
  if (!startFolder_.empty())
    settings_->SetLastFolder(startFolder_.c_str());
  frame_->RestoreSplitSizes();
  browser::InstallBrowserStrings();
  browser::SetApplicationServices(this);
  browser::RegisterDiskPictureCommands();
  SetPicturePropertiesWindow([](PictureProperties& values, bool commentReadOnly) {
    return RunPicturePropertiesDialog(wxTheApp->GetTopWindow(), values, commentReadOnly);
  });
  frame_->ShowFolderInDriveTree(nullptr);
  browser::RegisterDiskSlideshowCommand();
  photoDevice_ = std::make_unique<PhotoDevice>();
  LendPhotoDevice(photoDevice_.get());
  return CreateFilterHistory(4);
}

int MainApp::OnAppExit() {
  CloseSplash(1);
  // The camera plug-in lets go of the device before it goes.
  if (photoDevice_) {
    LendPhotoDevice(nullptr);
    photoDevice_.reset();
  }
  if (settings_) {
    browser::SetApplicationServices(nullptr);
    settings_->Save();
    settings_.reset();
  }
  return ImageApp::OnAppExit();
}

namespace {

TextString CameraServerName() { return TextString(shell::CommandString(shell::kStringCameraServer)); }

}  // namespace

void MainApp::LendPhotoDevice(PhotoDevice* device) {
  TextString server = CameraServerName();
  SDCS_SetPhotoDevice(device, &server);
}

PictureProperties* MainApp::OpenImageDocument(std::unique_ptr<SDXDocumentFile> file, uint32_t kind) {
  auto* doc = dynamic_cast<SDXCorvaneDocument*>(OpenImageDocFile(std::move(file), kind));
  return doc ? &doc->Properties() : nullptr;
}

wxDocument* MainApp::OpenImagePath(const PathName& path) {
  wxDocument* doc = ImageApp::OpenImagePath(path);
  auto* image = dynamic_cast<SDXCorvaneDocument*>(doc);
  auto* file = image ? dynamic_cast<SDXImageDocFile*>(image->GetDocFile()) : nullptr;
  if (file)
    shell::FillOpenedPictureProperties(*file, path.Text(), image->Properties());
  return doc;
}

bool MainApp::OpenImagePath(const std::string& path) { return OpenImagePath(PathName(path.c_str())) != nullptr; }

void MainApp::ReportCameraError(int32_t status) {
  shell::ShowCameraError(status, photoDevice_ && photoDevice_->IsConnected());
}

void MainApp::SetCameraConnected(int connected) {
  if (!connected) {
    shell::ShowCommandMessage(shell::kStringCannotConnect);
    TextString server = CameraServerName();
    SDCS_ConnectionToDataLost(&server);
  }
  cameraConnected_ = connected != 0;
}

int MainApp::CheckCameraConnection() {
  TextString server = CameraServerName();
  const int intact = SDCS_IsConnectionToDataLost(&server);
  if (!intact && cameraConnected_)
    SetCameraConnected(0);
  return intact;
}

void MainApp::ShowHelp() {
  if (!wxLaunchDefaultBrowser(wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(helpPath_)))))
    platform::ShowMessageBox(helpPath_.c_str(), shell::ShellString(shell::kStringProductTitle),
                             platform::kMbOk | platform::kMbIconWarning);
}

void MainApp::ShowDiskFolder(const std::string& folder, int force) {
  // A request left waiting while the program closes shows nothing.
  if (folder.empty() || !settings_ || !frame_ || IsScheduledForDestruction(frame_))
    return;
  wxWindow* activeBefore = nullptr;
  const bool made = !diskSheet_;
  if (made) {
    if (frame_->Pages())
      activeBefore = frame_->Pages()->GetCurrentPage();
    diskSheet_ = static_cast<CorvaneDiskContactSheetDocument*>(NewDocument(kDiskSheetKind));
    if (!diskSheet_)
      return;
  }
  if (folder == shownDiskFolder_ && !force && !made) {
    // The options may have chosen another view meanwhile.
    diskSheet_->ApplyViewModeSetting();
    TextString status;
    status.FormatId(browser::kStringFolderContains, diskSheet_->ImageCount());
    SetStatusPane(1, status.Text());
  } else {
    wxBusyCursor wait;
    diskSheet_->OpenLocation(TextString(folder.c_str()), 0);
    shownDiskFolder_ = folder;
  }
  HideCameraSheet();
  if (SDXDocFrameWindow* sheet = diskSheet_->SheetFrame()) {
    sheet->ShowPage();
    sheet->ActivateFrame();
  }
  // A sheet made meanwhile leaves the page the user was on in front.
  if (made && activeBefore && frame_->Pages()) {
    const int page = frame_->Pages()->FindPage(activeBefore);
    if (page != wxNOT_FOUND)
      frame_->Pages()->SetSelection(page);
  }
}

bool MainApp::GetShownFolder(std::string& folder) {
  folder = shownDiskFolder_;
  return !folder.empty();
}

bool MainApp::ChooseDownloadFolder(TextString& folder) {
  return shell::ChooseDownloadFolder(folder, [](std::string& path) { return BrowseForFolder(path, 0); },
                                     shownDiskFolder_);
}

bool MainApp::RegisterFileFormats() {
  struct Row {
    SDXDocumentFileFactory factory;
    FileFormatId id;
    unsigned descriptionId;
    const char* extension;
  };
  static constexpr Row kFormats[] = {
      {SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, kFileFormatJpeg, 35000, ".jpg"},
      {SDXTiffImageDocFile::CreateSDXTiffImageDocFile, kFileFormatTiff, 35001, ".tif"},
      {SDXBMPImageDocFile::CreateSDXBMPImageDocFile, kFileFormatBmp, 35002, ".bmp"},
      {SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile, kFileFormatExifJpeg, 35003, ".jpg"},
      {SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile, kFileFormatExifTiff, 35004, ".tif"},
  };
  for (const Row& row : kFormats)
    RegisterFileFormatById(row.factory, row.id, row.descriptionId, row.extension);
  return true;
}

// The image document's and the two contact sheets' templates.
bool MainApp::CreateDocTemplates() {
  AddTemplateWithKind(new KindDocTemplate<SDXCorvaneDocument, SDXImageView>(DocManager(), "Pictures", "Picture"),
                      kImageDocumentKind);
  AddTemplateWithKind(new KindDocTemplate<CorvaneDiskContactSheetDocument, CorvaneDiskContactSheet>(
                          DocManager(), "Disk Sheet", "Disk Sheet"),
                      kDiskSheetKind);
  AddCameraSheetTemplate();
  return true;
}

bool MainApp::CreateToolManager() {
  auto tools = std::make_unique<MainToolManager>();
  tools->CreateTools();
  SetToolManager(std::move(tools));
  return true;
}

SDXAppFrameWindow* MainApp::CreateMainFrame() {
  auto* frame = new SDXCorvaneAppFrameWindow(DocManager(), GetAppDisplayName());
  if (!frame->BuildPanes()) {
    frame->Destroy();
    return nullptr;
  }
  frame_ = frame;
  commands_ = std::make_unique<AppCommands>(*this, *frame);
  // A splash still up must not outlive the main window: it would keep the
  // program running and ask a window that is gone.
  frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == frame) {
      CloseSplash(1);
      frame_ = nullptr;
    }
    event.Skip();
  });
  shell::RegisterCameraSheetMenus(*frame);
  AddCameraTree();
  return frame;
}

void MainApp::ShowSplash() {
  splash_ = new AboutDialog(AboutDialog::Mode::Splash, MakeTimerClock(), [this]() -> wxWindow* { return frame_; });
  splash_->Show();
}

void MainApp::CloseSplash(int) {
  if (splash_)
    splash_->CloseSplashWindow();
  splash_ = nullptr;
}

void MainApp::ShowAboutBox() {
  if (commands_)
    commands_->About();
}

void MainApp::OnFileNew() {
  CloseSplash(1);
  NewDocument(kDiskSheetKind);
}

void MainApp::AdjustWindowPlacement(framework::WindowPlacement& placement) {
  if (placement.showCommand == framework::kShowMinimized)
    placement.showCommand = framework::kShowMaximized;
}

bool MainApp::CreateImageCommands() {
  auto registry = std::make_unique<ImageCommandRegistry>();
  const bool registered = RegisterImageCommands(*registry);
  SetCommandRegistry(std::move(registry));
  InstallEditorDialogs();
  return registered;
}

bool MainApp::SetUpZoomSteps() {
  static constexpr ZoomRatio kRatios[] = {{4, 1}, {2, 1}, {1, 1}, {1, 2}, {1, 4}, {1, 8}};
  if (Zoom().SetSteps(kRatios, static_cast<int16_t>(std::size(kRatios))) != 0)
    return false;
  Zoom().SetDoubling(0, false);
  Zoom().SetDoubling(1, false);
  return true;
}

void MainApp::ParseCommandLineInfo() {
  ImageApp::ParseCommandLineInfo();
  const std::filesystem::path named(CommandLineFile().utf8_string());
  std::error_code error;
  if (named.empty() || !std::filesystem::is_directory(named, error))
    return;
  std::filesystem::path folder = std::filesystem::absolute(named, error).lexically_normal();
  if (folder.has_relative_path() && !folder.has_filename())
    folder = folder.parent_path();
  startFolder_ = folder.string();
  ForgetCommandLineFile();
}

std::unique_ptr<PrintJob> MainApp::CreatePrintJob(uint32_t kind) {
  auto job = std::make_unique<PrintOptionsDialog>(kind);
  job->PrintData() = PrintSetupData();
  return job;
}

bool MainApp::CloseAllDocuments() { return CloseDocumentsOf(FindTemplateByKind(kImageDocumentKind)); }

bool MainApp::UpdateCloseAllDocuments() { return HasDocumentsOf(FindTemplateByKind(kImageDocumentKind)); }

bool MainApp::CanCloseDocuments() {
  wxDocTemplate* images = FindTemplateByKind(kImageDocumentKind);
  if (!images)
    return true;
  for (wxDocument* doc : DocManager()->GetDocumentsVector()) {
    if (doc->GetDocumentTemplate() == images && !framework::AskToSave(*doc))
      return false;
  }
  return true;
}

void MainApp::OpenFolderRecursively(const std::string& folder) {
  for (const std::string& file : shell::ChooseFilesToOpen(folder))
    OpenDocumentFile(wxString::FromUTF8(file));
}

void MainApp::OpenDroppedPaths(const std::vector<std::string>& paths) {
  shell::OpenDroppedPaths(paths, {[this](const std::string& file) { OpenDocumentFile(wxString::FromUTF8(file)); },
                                  [this](const std::string& folder) { OpenFolderRecursively(folder); }});
}
