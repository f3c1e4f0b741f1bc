#pragma once
// The disk contact sheet's document: the pictures of one disk folder, or of
// a list of found files, from the disk catalog server. Beside the base's
// commands it renames, deletes in one call to the manager, refuses uploads,
// fills an opened picture's properties from the catalog, and runs the disk
// commands other parts of the browser register (DiskSheetCommands).

#include <string>
#include <vector>

#include "browser/SDXContactSheetDocument.h"

namespace browser {
struct DiskSheetCommand;
}

class CorvaneDiskContactSheetDocument : public SDXContactSheetDocument {
 public:
  CorvaneDiskContactSheetDocument();

  // Makes the details table beside the first view and takes the view mode
  // from the settings.
  bool InitNewDocument() override;
  const char* GetBaseName() const override { return ""; }
  PictureProperties* OpenImage(ImageKey key, std::unique_ptr<SDXDocumentFile> file) override;
  // Asks, clears the selection and has the manager delete the pictures in
  // one call; refreshes when it did.
  void DeleteSelected() override;

  // Rename and Rename all through their dialogs.
  void RenameSelected();
  void RenameAllSelected();
  // The camera cannot take pictures: says so once a camera answers.
  void Upload();
  // Shows a catalog of the files; with none made, no catalog. False when
  // no catalog was made.
  bool ShowFileList(const std::vector<std::string>& paths);
  // Whether the sheet shows a list of found files rather than a folder.
  bool ShowsFileList() const;

  // Whether files may be dropped on the sheet: a folder is shown.
  bool AcceptsDrops() const;
  // Copies or moves the dropped files (a folder's own files for a folder)
  // into the folder shown, then shows the folder again; true when all went.
  bool DropFiles(const std::vector<std::string>& dropped);

  // The selected pictures' paths in display order, with their keys.
  std::vector<std::pair<ImageKey, std::string>> SelectedPathsInOrder();

 protected:
  bool TryBefore(wxEvent& event) override;

 private:
  bool HandleDiskCommand(int id);
  bool UpdateDiskCommand(wxUpdateUIEvent& event);
  // The rule of the command table by the selection, for commands whose
  // handler brings none.
  bool EnabledBySelection(int id) const;
  // The registered handler of `id` while it is enabled, else null.
  const browser::DiskSheetCommand* EnabledHandler(int id);
  void PictureRenamed(ImageKey key, const std::string& newPath);
};
