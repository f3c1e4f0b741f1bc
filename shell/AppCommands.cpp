#include "shell/AppCommands.h"

#include <wx/utils.h>

#include "browser/SDXDriveView.h"
#include "cameradevice/PhotoDevice.h"
#include "cameradevice/dialog/wx/CameraSettingsDialog.h"
#include "framework/app/DocumentKinds.h"
#include "framework/app/SettingsChangedEvent.h"
#include "framework/drawing/ProgressDialogSink.h"
#include "framework/settings/AppSettings.h"
#include "shell/AboutDialog.h"
#include "shell/FrameCommands.h"
#include "shell/MainApp.h"
#include "shell/OptionsSheet.h"
#include "shell/SDXCorvaneAppFrameWindow.h"
#include "shell/FrameCommands.h"
#include "shell/core/CameraDownloadAll.h"
#include "shell/core/CommandStrings.h"
#include "shell/core/SerialDevices.h"

namespace {

using namespace shell;  // the commands' numbers
constexpr int kNewSheetCommand = 600;

}  // namespace

AppCommands::AppCommands(MainApp& app, SDXCorvaneAppFrameWindow& frame) : app_(app), frame_(frame) {
  const std::pair<int, void (AppCommands::*)()> commands[] = {
      {kOptionsCommand, &AppCommands::Options},     {kCameraSettingsCommand, &AppCommands::CameraSettings},
      {kRefreshCommand, &AppCommands::Refresh},     {kDownloadAllCommand, &AppCommands::DownloadAll},
      {shell::kAboutCommand, &AppCommands::About},
  };
  for (const auto& [id, command] : commands) {
    frame_.Bind(wxEVT_MENU, [this, command = command](wxCommandEvent&) { (this->*command)(); }, id);
    frame_.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
  }
  frame_.Bind(wxEVT_MENU, [this](wxCommandEvent&) { app_.OnFileNew(); }, kNewSheetCommand);
}

void AppCommands::Options() {
  shell::OptionsEffects effects{
      .notify =
          [this](int notice, int argument) {
            framework::SendSettingsChanged(frame_, notice, argument);
            if (notice == shell::kDownloadOptionsChanged && argument == 1)
              ReconnectCamera();
          },
      .applyWandTolerance = [this] { app_.ApplyWandTolerance(); },
      .mapPort = shell::MapComSlot,
  };
  RunOptions(&frame_, app_.Settings(), effects);
}

void AppCommands::CameraSettings() {
  CameraSettingsDialog dialog(app_);
  dialog.Run();
}

void AppCommands::Refresh() {
  wxBusyCursor wait;
  if (KindsMatch(frame_.ShownMenuKind(), kCameraSheetKind)) {
    app_.RefreshCameraSheet();
    return;
  }
  std::string folder;
  app_.GetShownFolder(folder);
  if (SDXDriveView* tree = frame_.DriveView())
    tree->RefreshLater(folder);
  app_.ShowDiskFolder(folder, 1);
}

void AppCommands::ReconnectCamera() {
  PhotoDevice* device = app_.GetPhotoDevice();
  if (!device || !app_.IsCameraConnected())
    return;
  wxBusyCursor wait;
  app_.SetStatusText(shell::CommandString(shell::kStringReconnecting));
  const int32_t status = device->Connect();
  if (status != kPhotoOk)
    app_.ReportCameraError(status);
  app_.SetStatusText("");
}

void AppCommands::DownloadAll() {
  // The progress window of the transfer, with its Cancel.
  const std::unique_ptr<ProgressDialogSink> sink = ProgressDialogSink::UnlessOneIsCurrent();
  std::unique_ptr<wxBusyCursor> busy;
  shell::CameraDownloadAll command({
      .camera = app_,
      // The chooser starts at the download folder: opened on no folder, the
      // toolkit's shows recent files, where a folder typed in cannot be chosen.
      .chooseFolder =
          [this](TextString& folder) {
            if (folder.IsEmpty())
              app_.Settings().GetDownloadFolder(folder);
            if (!app_.ChooseDownloadFolder(folder))
              return false;
            app_.Settings().SetDownloadFolder(folder.Text());
            return true;
          },
      .naming = app_.Settings().nameSetting == 0 ? browser::DownloadNaming::CameraNames
                                                 : browser::DownloadNaming::AutoNames,
      .wait = [&busy](bool waiting) { busy = waiting ? std::make_unique<wxBusyCursor>() : nullptr; },
  });
  command.Run();
}

void AppCommands::About() {
  AboutDialog about(AboutDialog::Mode::About);
  about.ShowModal();
}
