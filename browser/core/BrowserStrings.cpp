#include "browser/core/BrowserStrings.h"

#include <iterator>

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
    {kStringDeleting, "Deleting %s"},
    {kStringOpeningImage, "Opening image %s"},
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
};

}  // namespace

bool InstallBrowserStrings() {
  return platform::ModuleStrings().Add(kBrowserStrings, std::size(kBrowserStrings));
}

}  // namespace browser
