#include "browser/core/BrowserStrings.h"

#include <iterator>

#include "browser/core/BatchRename.h"
#include "browser/core/CameraDragFiles.h"
#include "browser/core/CatalogPictureProperties.h"
#include "browser/core/ConvertPictures.h"
#include "browser/core/FindFiles.h"
#include "browser/core/RewriteCommands.h"
#include "platform/MessageBox.h"
#include "platform/module/ModuleStrings.h"

namespace browser {

namespace {

constexpr platform::StringTableEntry kBrowserStrings[] = {
    {kStringJpeg, "JPEG"},
    {kStringTiff, "TIFF"},
    {kStringSizeKbFormat, "%dK"},
    {kStringPixelSizeFormat, "%d x %d"},
    {kStringNumberFormat, "%d"},
    {kStringOff, "Off"},
    {kStringOn, "On"},
    {kStringFolderContains, "Folder contains %d images"},
    {kStringDeleteSelected, "Delete the %d selected file(s)?"},
    {kStringDeletingImage, "Deleting %s"},
    {kStringOpeningImage, "Opening image %s"},
    {kStringPageNumber, "Page %d"},
    {kStringPrintingImage, "Printing image %d of %d"},
    {kStringDeterminingSize, "Determining image size"},
    {kStringDownloadingImage, "Downloading image %s"},
    {kStringCannotConnect,
     "Can not connect to the camera,  Please confirm or try the following:\n\n1. The camera is plugged in and the "
     "power is on.\n2. Change the port setting.\n3. Lower communication speed.\n4. Camera's mode dial is set to "
     "outer connection mode."},
    {kStringCardProtected, "Cannot perform operation because the memory card in the camera is protected."},
    {kStringCannotDownloadHere,
     "Can not download to this location.  Either the disk is read only, the selected device is not ready, or the "
     "disk is full."},
    {kStringNoImagesToDownload, "There are no images on this camera to download."},
    {kStringMyCamera, "My Camera"},
    {kStringEmptyFolderHint,
     "There are no pictures in this folder.\nChoose another folder at the left, or drag pictures here."},
    {kStringCameraServer, "Corvane Lumetra Camera"},
    {619, "Name"},
    {620, "File Location"},
    {621, "Size"},
    {622, "Updated Date"},
    {623, "Format"},
    {624, "Color Depth"},
    {625, "Image Size"},
    {626, "Created Date"},
    {627, "Comment"},
    {61451, "Resolution"},
    {61452, "Flash"},
    {61453, "Macro"},
    {61454, "Panorama Number"},
    {61455, "Continuous Number"},
    {61456, "Camera ID"},
    {61457, "Manufacturer"},
    {61458, "Protection"},
    {61462, " "},
    {61465, "PIC0"},
    {61466, "PIC0*.jpg"},
    {61467, "%04d"},
    {33558, "Folder %s has no more room for auto-named files.  Select a new folder?"},
    {61483, "The targeted drive for this move, copy, or download is invalid."},
    {1876, "The file %s already exists.  What do you want to do?"},
    {61472, "My Computer"},
    {650, "New Folder"},
    {9009, "Error creating folder"},
    {34028, "Unable to rename folder to %s."},
    {688, "The device %s  is not ready.  Please insert disk into drive"},
    {61486, "The Windows and System folders can not be moved."},
    {kStringRenameNoName, "Please type a name for the pictures."},
    {kStringRenameCounterWraps, "The digits that you entered will cycle from %d to 0.\nDo you wish to continue?"},
    {kStringRenameStartInvalid, "Please type a start number from 0 to 9999."},
    {kStringRenameStartTooLarge, "The start number has more digits than the number of digits chosen."},
    {kStringRenameReadOnly, "Are you sure you want to rename the read-only file %s?"},
    {kStringRenameInvalidName, "%1\nThe above filename is invalid."},
    {kStringRenameNameTaken, "%1\nA file with this name already exists.  Please choose another name."},
    {kStringRenameNameHasFolder, "%1\nA new name cannot hold a folder.  Please type a file name only."},
    {kStringConnectingToCamera, "Connecting to camera..."},
    {kStringNoUpload, "The connected camera does not support the upload feature"},
    {kStringFoundFilesTitle, "Found Files"},
    {kStringFindNothingFound, "No picture matches the search."},
    {kStringFindNoSuchFolder, "The folder %s does not exist."},
    {kStringFindNoCondition, "Please select either \"Created Date\" or \"Comment\" as a search condition."},
    {kStringFindNoComment, "Please enter a comment."},
    {kStringFindBadDate, "%s\nThis is not a date.  Please type a date as the box shows it, with the time if you wish."},
    {kStringSearching, "Searching..."},
    {kStringConvertSameFormat, "%1 will not be converted.\nIts file type already matches the selected format. "},
    {kStringCannotSave, "Cannot save %1.\nCheck to see that neither the disk nor the file is \"Read-only\"."},
    {kStringConvertOwnSource, "%1 is the picture being converted.  It was not written over."},
    {kStringSaveIn, "Save In:"},
    {kStringConvertTitle, "Convert Format"},
    {kStringRenameRotated, "Do you want to rename the images after they are rotated?"},
    {kStringRotating, "Rotating %s"},
    {kStringNotAvailable, "n/a"},
};

}  // namespace

std::string TextWithValue(unsigned id, const std::string& value) {
  const char* text = platform::ModuleStrings().Find(id);
  if (!text)
    return value;
  std::string result = text;
  size_t at = result.find("%s");
  if (at == std::string::npos)
    at = result.find("%1");
  if (at != std::string::npos)
    result.replace(at, 2, value);
  return result;
}

const char* BrowserString(unsigned id) {
  const char* text = platform::ModuleStrings().Find(id);
  return text ? text : "";
}

void ShowBrowserMessage(unsigned id) {
  platform::ShowMessageBox(BrowserString(id), kProductTitle, platform::kMbOk | platform::kMbIconWarning);
}

bool InstallBrowserStrings() {
  return platform::ModuleStrings().Add(kBrowserStrings, std::size(kBrowserStrings));
}

}  // namespace browser
