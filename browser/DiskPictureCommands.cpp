#include "browser/DiskPictureCommands.h"

#include <wx/app.h>

#include "browser/ApplicationServices.h"
#include "browser/CatalogImagePropertiesDialog.h"
#include "browser/ContactSheetPane.h"
#include "browser/ConvertFormatDialog.h"
#include "browser/CorvaneDiskContactSheetDocument.h"
#include "browser/DiskSheetCommands.h"
#include "browser/FileExistsDialog.h"
#include "browser/FindFilesDialog.h"
#include "browser/RenameDialog.h"
#include "browser/SDXContactSheet.h"
#include "browser/SheetCommands.h"
#include "browser/core/ConvertPictures.h"
#include "browser/core/RewriteCommands.h"
#include "browser/core/Wallpaper.h"
#include "framework/settings/AppSettings.h"

namespace browser {
namespace {

wxWindow* Owner() { return wxTheApp->GetTopWindow(); }

void RedrawSelected(CorvaneDiskContactSheetDocument& document) {
  for (const ImageKey key : document.SelectedKeys()) {
    if (document.TableView())
      document.TableView()->RedrawKey(key);
    if (document.SheetView())
      document.SheetView()->RedrawKey(key);
  }
}

std::optional<std::string> AskNewName(const std::string& path) {
  RenameDialog dialog(Owner(), path);
  if (dialog.ShowModal() != wxID_OK || dialog.NewPath().empty())
    return std::nullopt;
  return dialog.NewPath();
}

void Rotate(CorvaneDiskContactSheetDocument& document, PictureTurn turn) {
  if (RotatePictures(document.Pictures(), document.SelectedKeys(), turn, AskNewName) > 0)
    RedrawSelected(document);
}

}  // namespace

void ShowDiskPictureProperties(CorvaneDiskContactSheetDocument& document) {
  if (document.SelectedKeys().empty())
    return;
  const ImageKey key = document.SelectedKeys().front();
  if (!document.Pictures().ImageDocFile(key))
    return;
  CatalogImagePropertiesDialog::Create(Owner(), document.Pictures(), key, true)->ShowModal();
  RedrawSelected(document);
}

void FindPictureFiles(CorvaneDiskContactSheetDocument& document) {
  TextString last;
  Services().Settings().GetLastFolder(last);
  FindFilesDialog dialog(Owner(), last.Text() ? last.Text() : "");
  if (const auto found = dialog.Run(); found && !found->empty())
    document.ShowFileList(*found);
}

void ConvertSelectedPictures(CorvaneDiskContactSheetDocument& document) {
  const char* location = document.ShowsFileList() ? "" : document.Location().Text();
  ConvertFormatDialog dialog(Owner(), location ? location : "");
  if (dialog.ShowModal() != wxID_OK)
    return;
  ConvertPictures(document.Pictures(), document.SelectedKeys(), dialog.Folder(), dialog.FormatIndex(),
                  FileExistsDialogAsk(Owner()));
}

void ResizeSelectedPictures(CorvaneDiskContactSheetDocument& document) {
  if (ResizePictures(document.Pictures(), document.SelectedKeys()) > 0)
    RedrawSelected(document);
}

void MakeSelectedWallpaper(CorvaneDiskContactSheetDocument& document) {
  if (document.SelectedCount() != 1)
    return;
  const AppSettings& settings = Services().Settings();
  MakeWallpaper(document.Pictures(), document.SelectedKeys().front(), settings.wallpaperColor,
                settings.wallpaperPosition);
}

void RegisterDiskPictureCommands() {
  RegisterDiskSheetCommand(commands::kProperties, {ShowDiskPictureProperties, {}});
  RegisterDiskSheetCommand(commands::kFindList, {FindPictureFiles, {}});
  RegisterDiskSheetCommand(commands::kConvert, {ConvertSelectedPictures, {}});
  RegisterDiskSheetCommand(commands::kRotateRight, {[](auto& d) { Rotate(d, PictureTurn::Clockwise); }, {}});
  RegisterDiskSheetCommand(commands::kRotateLeft, {[](auto& d) { Rotate(d, PictureTurn::CounterClockwise); }, {}});
  RegisterDiskSheetCommand(commands::kRotate180, {[](auto& d) { Rotate(d, PictureTurn::Half); }, {}});
  RegisterDiskSheetCommand(commands::kResize, {ResizeSelectedPictures, {}});
  RegisterDiskSheetCommand(commands::kWallpaper, {MakeSelectedWallpaper, {}});
}

}  // namespace browser
