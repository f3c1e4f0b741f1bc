#pragma once
// Asks what to do with a file whose target exists: overwrite it, overwrite
// all duplicates, skip it, save it to another folder, or cancel all.

#include <functional>
#include <string>

#include "browser/ChoiceDialog.h"
#include "browser/core/FileExistsDecision.h"

class FileExistsDialog : public ChoiceDialog {
 public:
  static constexpr int kIdOverwriteAll = 1139;
  static constexpr int kIdOtherFolder = 1875;
  static constexpr int kIdCancelAll = 3;

  // Asks for a folder, starting in the one given; true with the chosen one.
  using FolderBrowser = std::function<bool(std::string& folder)>;

  FileExistsDialog(wxWindow* parent, const std::string& existingPath, FolderBrowser browse = BrowseDownloadFolder);

  // One of the kFileExists results.
  int DoModal();
  // The folder chosen with kFileExistsOtherFolder, ending in '/'.
  const std::string& Folder() const { return folder_; }

  // The program's folder browser.
  static bool BrowseDownloadFolder(std::string& folder);

 private:
  bool Chosen(int id) override;

  std::string existingPath_;
  FolderBrowser browse_;
  std::string folder_;
};

// Asks through the dialog, owned by `parent`.
browser::FileExistsAsk FileExistsDialogAsk(wxWindow* parent);
