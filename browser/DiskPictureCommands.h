#pragma once
// The disk sheet's picture commands that this part of the browser carries
// out: Properties, Find, Convert, the three turns, Resize and Wallpaper.

class CorvaneDiskContactSheetDocument;

namespace browser {

// Registers the commands' handlers with the disk sheet.
void RegisterDiskPictureCommands();

// The commands themselves, on the document's selection.
void ShowDiskPictureProperties(CorvaneDiskContactSheetDocument& document);
void FindPictureFiles(CorvaneDiskContactSheetDocument& document);
void ConvertSelectedPictures(CorvaneDiskContactSheetDocument& document);
void ResizeSelectedPictures(CorvaneDiskContactSheetDocument& document);
void MakeSelectedWallpaper(CorvaneDiskContactSheetDocument& document);

}  // namespace browser
