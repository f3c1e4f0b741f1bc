#include "shell/ShellStrings.h"

#include <cstdarg>
#include <cstdio>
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
    {16011,
     "Can not connect to the camera,  Please confirm or try the following:\n\n1. The camera is plugged in and the "
     "power is on.\n2. Change the port setting.\n3. Lower communication speed.\n4. Camera's mode dial is set to "
     "outer connection mode."},
    {61492,
     "Unable to upload file.  The camera information stored in the file does not agree with the connected camera."},
    {61489, "There is not enough space left on the card to upload this picutre."},
    {61475, "Unable to detect a memory card in the camera."},
    {61476,
     "Battery level too low to connect. Corvane recommands the use of an AC adapter when the camera is connected to "
     "a PC"},
    {61474, "The connected camera is not an Corvane camera."},
    {kStringCannotDownloadHere,
     "Can not download to this location.  Either the disk is read only, the selected device is not ready, or the "
     "disk is full."},
    {kStringOpenManyFiles, "The folder %s holds %d files.\nOpen them all?"},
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

std::string ShellFormat(unsigned id, ...) {
  va_list args, again;
  va_start(args, id);
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, ShellString(id), args);
  std::string text(size > 0 ? size : 0, '\0');
  if (size > 0)
    std::vsnprintf(text.data(), text.size() + 1, ShellString(id), again);
  va_end(again);
  va_end(args);
  return text;
}

}  // namespace shell
