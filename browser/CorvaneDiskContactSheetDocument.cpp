#include "browser/CorvaneDiskContactSheetDocument.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <filesystem>

#include "browser/ApplicationServices.h"
#include "browser/BatchRenameDialog.h"
#include "browser/CorvaneDiskContactSheetTable.h"
#include "browser/DiskPictureProperties.h"
#include "browser/DiskSheetCommands.h"
#include "browser/DiskSheetDropTarget.h"
#include "browser/FileOperationDialogs.h"
#include "browser/RenameFileDialog.h"
#include "browser/SDXContactSheet.h"
#include "browser/SheetCommands.h"
#include "browser/core/BatchRename.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/SheetDrop.h"
#include "browser/core/TreeDrop.h"
#include "browser/core/VolumeList.h"
#include "cameradevice/PhotoDevice.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/settings/AppSettings.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "fileformats/SDXDocumentFile.h"
#include "imagecore/base/PtrArray.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/MessageBox.h"
#include "platform/UserFolders.h"

namespace {

// How many selected pictures a command needs.
enum class Needs { kOne, kSome, kAny };

struct DiskCommandRule {
  int id;
  Needs needs;
};

// The commands other parts of the browser carry out, with the selection
// each needs when its handler brings no rule of its own.
constexpr DiskCommandRule kRegisteredCommands[] = {
    {commands::kFindList, Needs::kAny},      {commands::kProperties, Needs::kOne},
    {commands::kSlideshow, Needs::kAny},     {commands::kRotateRight, Needs::kSome},
    {commands::kRotateLeft, Needs::kSome},   {commands::kRotate180, Needs::kSome},
    {commands::kWallpaper, Needs::kOne},     {commands::kResize, Needs::kOne},
    {commands::kConvert, Needs::kSome},
};

const DiskCommandRule* RegisteredRule(int id) {
  for (const DiskCommandRule& rule : kRegisteredCommands) {
    if (rule.id == id)
      return &rule;
  }
  return nullptr;
}

bool Satisfies(Needs needs, int32_t selected) {
  switch (needs) {
    case Needs::kOne: return selected == 1;
    case Needs::kSome: return selected > 0;
    case Needs::kAny: return true;
  }
  return false;
}

void ShowMessage(unsigned id) {
  TextString text;
  text.LoadString(id);
  platform::ShowMessageBox(text.Text(), browser::kProductTitle, platform::kMbOk | platform::kMbIconInformation);
}

}  // namespace

CorvaneDiskContactSheetDocument::CorvaneDiskContactSheetDocument() { serverName_.Assign("Corvane Lumetra Disk"); }

bool CorvaneDiskContactSheetDocument::InitNewDocument() {
  auto* sheet = static_cast<SDXContactSheet*>(GetFirstView());
  if (!sheet)
    return true;
  if (!SetViews(sheet, new CorvaneDiskContactSheetTable))
    return false;
  for (ContactSheetPane* view : {static_cast<ContactSheetPane*>(SheetView()), TableView()}) {
    if (view && view->Canvas())
      view->Canvas()->SetDropTarget(new DiskSheetDropTarget(*this));
  }
  SetViewMode(ViewModeSetting());
  return true;
}

bool CorvaneDiskContactSheetDocument::ShowsFileList() const {
  TextString title;
  title.LoadString(browser::kStringFoundFilesTitle);
  return Location().Compare(title.Text(), true) == 0;
}

// --- drops

bool CorvaneDiskContactSheetDocument::AcceptsDrops() const { return Location().Length() > 0 && !ShowsFileList(); }

bool CorvaneDiskContactSheetDocument::DropFiles(const std::vector<std::string>& dropped) {
  if (!AcceptsDrops() || dropped.empty())
    return false;
  // The sheet's own pictures dragged back onto it stay where they are.
  std::vector<std::string> files = browser::FilesOfDrop(dropped);
  std::erase_if(files, [&](const std::string& file) { return platform::ParentFolder(file) == Location().Text(); });
  if (files.empty())
    return false;
  const browser::TreeDrop drop{.files = std::move(files),
                               .target = Location().Text(),
                               .autoNames = browser::Services().Settings().nameSetting == 1,
                               .desktopFolder = platform::DesktopFolder()};
  FileOperationDialogs dialogs(wxTheApp->GetTopWindow());
  browser::FileOperations operations(dialogs, browser::VolumeList::Current(), dialogs.Progress());
  const browser::FileOperationResult result = browser::CarryOutDrop(operations, drop);
  Refresh();
  return result == browser::FileOperationResult::Done;
}

// --- opening

PictureProperties* CorvaneDiskContactSheetDocument::OpenImage(ImageKey key, std::unique_ptr<SDXDocumentFile> file) {
  TextString path;
  file->GetFileName(path);
  PictureProperties* properties = SDXContactSheetDocument::OpenImage(key, std::move(file));
  if (properties)
    browser::FillDiskPictureProperties(key, path.Text(), *properties);
  return properties;
}

// --- delete

void CorvaneDiskContactSheetDocument::DeleteSelected() {
  if (!AskToDeleteSelected())
    return;
  std::vector<ImageKey> keys = SelectedKeys();
  ClearSelection();
  wxBusyCursor wait;
  if (SDCS_ImageDeleteMultiple(keys.data(), static_cast<int32_t>(keys.size())) == CatalogOk)
    Refresh();
}

// --- renames

std::vector<std::pair<ImageKey, std::string>> CorvaneDiskContactSheetDocument::SelectedPathsInOrder() {
  std::vector<std::pair<ImageKey, std::string>> paths;
  const ImageKey* keys = SortedKeys();
  if (!keys)
    return paths;
  for (int32_t i = 0; i < ImageCount(); ++i) {
    TextString path;
    if (IsSelected(keys[i]) && Pictures().ImagePath(keys[i], &path))
      paths.emplace_back(keys[i], path.Text());
  }
  return paths;
}

void CorvaneDiskContactSheetDocument::PictureRenamed(ImageKey key, const std::string& newPath) {
  TextString path(newPath.c_str());
  SDCS_ImageChanged(key, &path);
  if (TableView())
    TableView()->RedrawKey(key);
  if (SheetView())
    SheetView()->RedrawKey(key);
}

void CorvaneDiskContactSheetDocument::RenameSelected() {
  if (SelectedCount() != 1)
    return;
  const ImageKey key = SelectedKeys().front();
  TextString path;
  if (!Pictures().ImagePath(key, &path))
    return;
  RenameFileDialog dialog(wxTheApp->GetTopWindow(), path.Text());
  if (dialog.ShowModal() == wxID_OK && !dialog.NewPath().empty())
    PictureRenamed(key, dialog.NewPath());
}

void CorvaneDiskContactSheetDocument::RenameAllSelected() {
  const std::vector<std::pair<ImageKey, std::string>> pictures = SelectedPathsInOrder();
  if (pictures.empty())
    return;
  BatchRenameDialog dialog(wxTheApp->GetTopWindow());
  std::vector<std::string> sources;
  for (const auto& [key, path] : pictures) {
    dialog.AddSource(path);
    sources.push_back(path);
  }
  if (dialog.ShowModal() != wxID_OK)
    return;
  const std::vector<std::string>& names = dialog.GetNewNames();
  const browser::BatchOutcome outcome = browser::RunBatchRename(sources, names, dialog.Reverse());
  // The renamed ones: from the first, or from the last when reversed.
  for (size_t done = 0; done < outcome.renamed; ++done) {
    const size_t i = dialog.Reverse() ? sources.size() - 1 - done : done;
    PictureRenamed(pictures[i].first,
                   std::filesystem::path(sources[i]).replace_filename(names[i]).string());
  }
  if (outcome.failed >= 0)
    platform::ShowMessageBox(platform::ErrorText(outcome.error).c_str(), browser::kProductTitle,
                             platform::kMbOk | platform::kMbIconError);
}

// --- upload

void CorvaneDiskContactSheetDocument::Upload() {
  ApplicationServices& services = browser::Services();
  PhotoDevice* device = services.GetPhotoDevice();
  if (!device)
    return;
  const bool wasConnected = device->IsConnected() != 0;
  if (!wasConnected || !services.IsCameraConnected()) {
    wxBusyCursor wait;
    TextString connecting;
    connecting.LoadString(browser::kStringConnectingToCamera);
    services.SetStatusText(connecting.Text());
    if (const int32_t status = device->Connect(); status != kPhotoOk) {
      if (!wasConnected)
        services.ReportCameraError(status);
      return;
    }
    services.SetCameraConnected(1);
  }
  ShowMessage(browser::kStringNoUpload);
}

// --- a list of found files

bool CorvaneDiskContactSheetDocument::ShowFileList(const std::vector<std::string>& paths) {
  if (paths.empty())
    return false;
  std::vector<TextString> texts;
  texts.reserve(paths.size());
  PtrArray list;
  for (const std::string& path : paths) {
    texts.emplace_back(path.c_str());
    list.Append(&texts.back());
  }
  TextString title;
  title.LoadString(browser::kStringFoundFilesTitle);
  CloseCatalog();
  const CatalogHandle handle = SDCS_CreateSpecificCatalogFromList(&list, &serverName_);
  if (handle == kNoCatalog)
    return false;
  SetLocation(title);
  LoadCatalog(handle);
  // The load names the catalog by its identification.
  SetLocation(title);
  return true;
}

// --- commands

bool CorvaneDiskContactSheetDocument::TryBefore(wxEvent& event) {
  if (event.GetEventType() == wxEVT_MENU && HandleDiskCommand(event.GetId()))
    return true;
  if (event.GetEventType() == wxEVT_UPDATE_UI && UpdateDiskCommand(static_cast<wxUpdateUIEvent&>(event)))
    return true;
  return SDXContactSheetDocument::TryBefore(event);
}

const browser::DiskSheetCommand* CorvaneDiskContactSheetDocument::EnabledHandler(int id) {
  const browser::DiskSheetCommand* command = browser::FindDiskSheetCommand(id);
  if (!command || !(command->enabled ? command->enabled(*this) : EnabledBySelection(id)))
    return nullptr;
  return command;
}

bool CorvaneDiskContactSheetDocument::HandleDiskCommand(int id) {
  if (RegisteredRule(id)) {
    if (const browser::DiskSheetCommand* command = EnabledHandler(id))
      command->run(*this);
    return true;
  }
  switch (id) {
    case commands::kRename: RenameSelected(); return true;
    case commands::kRenameAll: RenameAllSelected(); return true;
    case commands::kUpload:
      if (SelectedCount() > 0)
        Upload();
      return true;
    case commands::kProtectOn:
    case commands::kProtectOff: return true;
    default: return false;
  }
}

bool CorvaneDiskContactSheetDocument::EnabledBySelection(int id) const {
  switch (id) {
    case commands::kRename: return SelectedCount() == 1;
    case commands::kRenameAll:
    case commands::kUpload: return SelectedCount() > 0;
    default: {
      const DiskCommandRule* rule = RegisteredRule(id);
      return rule && Satisfies(rule->needs, SelectedCount());
    }
  }
}

bool CorvaneDiskContactSheetDocument::UpdateDiskCommand(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  if (RegisteredRule(id)) {
    event.Enable(EnabledHandler(id) != nullptr);
    return true;
  }
  switch (id) {
    case commands::kRename:
    case commands::kRenameAll:
    case commands::kUpload: event.Enable(EnabledBySelection(id)); return true;
    case commands::kProtectOn:
    case commands::kProtectOff:
      event.Check(false);
      event.Enable(false);
      return true;
    default: return false;
  }
}
