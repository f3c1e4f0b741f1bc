#include "shell/ShellStrings.h"

#include <iterator>

#include "framework/app/FrameworkStrings.h"
#include "platform/module/ModuleStrings.h"

namespace shell {

namespace {

constexpr platform::StringTableEntry kShellStrings[] = {
    {kStringProductTitle, "Snapdeck Suite"},
    {framework::kStringAppTitle, "Snapdeck Suite"},
    {kStringCameraServerName, "Corvane Lumetra Camera"},
    {kStringIdleMessage, "Ready"},
    {kStringHelpFile, "help.html"},
    {kStringFolderImageCount, "Folder contains %d images"},
    {35000, "JPEG Images (*.jpg)"},
    {35001, "TIFF Images (*.tif)"},
    {35002, "BMP Images (*.bmp)"},
    {35003, "Exif(JPEG) Images (*.jpg)"},
    {35004, "Exif(TIFF) Images (*.tif)"},
};

}  // namespace

bool InstallShellStrings() { return platform::ModuleStrings().Add(kShellStrings, std::size(kShellStrings)); }

const char* ShellString(unsigned id) {
  const char* text = platform::ModuleStrings().Find(id);
  return text ? text : "";
}

}  // namespace shell
