#include "browser/FileExistsDialog.h"

#include "framework/dialogs/BrowseForFolder.h"
#include "platform/File.h"

FileExistsDialog::FileExistsDialog(wxWindow* parent, const std::string& existingPath, FolderBrowser browse)
    : ChoiceDialog(parent, browser::FileExistsText(existingPath),
                   {{wxID_OK, "Overwrite this file"},
                    {kIdOverwriteAll, "Overwrite all duplicates"},
                    {wxID_CANCEL, "Skip this file"},
                    {kIdOtherFolder, "Save this file to a different folder..."},
                    {kIdCancelAll, "Cancel All"}},
                   wxID_CANCEL),
      existingPath_(existingPath),
      browse_(std::move(browse)) {}

bool FileExistsDialog::BrowseDownloadFolder(std::string& folder) {
  // Mode 0 answers the folder followed by "/*.*".
  if (!BrowseForFolder(folder, 0))
    return false;
  folder.resize(folder.size() - 3);
  return true;
}

bool FileExistsDialog::Chosen(int id) {
  if (id != kIdOtherFolder)
    return true;
  std::string folder = platform::ParentFolder(existingPath_);
  if (!browse_(folder) || folder.empty())
    return false;
  if (folder.back() != '/')
    folder += '/';
  folder_ = folder;
  return true;
}

int FileExistsDialog::DoModal() {
  switch (ShowModal()) {
    case wxID_OK:
      return browser::kFileExistsOverwrite;
    case kIdOverwriteAll:
      return browser::kFileExistsOverwriteAll;
    case kIdOtherFolder:
      return browser::kFileExistsOtherFolder;
    case kIdCancelAll:
      return browser::kFileExistsCancelAll;
    default:
      return browser::kFileExistsSkip;
  }
}

browser::FileExistsAsk FileExistsDialogAsk(wxWindow* parent) {
  return [parent](const std::string& existingPath) {
    FileExistsDialog dialog(parent, existingPath);
    const int result = dialog.DoModal();
    return browser::FileExistsAnswer{.result = result, .folder = dialog.Folder()};
  };
}
