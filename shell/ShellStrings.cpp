#include "shell/ShellStrings.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "browser/core/BrowserStrings.h"
#include "framework/app/FrameworkStrings.h"
#include "platform/module/ModuleStrings.h"
#include "shell/core/CommandStrings.h"

namespace shell {

namespace {

constexpr platform::StringTableEntry kShellStrings[] = {
    {kStringProductTitle, "Snapdeck Suite"},
    {framework::kStringAppTitle, "Snapdeck Suite"},
    {kStringIdleMessage, "Ready"},
    {kStringHelpFile, "help.html"},
    {kStringFolderImageCount, "Folder contains %d images"},
    {kStringOpenManyFiles, "The folder %s holds %d files.\nOpen them all?"},
    {kStringAboutCaption, "About Snapdeck Suite"},
    {kStringVersion, "Version 1.0 for Linux"},
    {kStringColors16M, "16.7 million colors"},
    {kStringExifJpeg, "Exif(JPEG)"},
    {kStringExifTiff, "Exif(TIFF)"},
    {kStringWindowsBitmap, "Windows Bitmap File"},
    {kStringGrey256, "256 Gray scale"},
    {kStringColors16, "16 Colors"},
    {kStringIndex256, "256 Index color"},
    {kStringBlackWhite, "2 colors (B/W)"},
    {35000, "JPEG Images (*.jpg)"},
    {35001, "TIFF Images (*.tif)"},
    {35002, "BMP Images (*.bmp)"},
    {35003, "Exif(JPEG) Images (*.jpg)"},
    {35004, "Exif(TIFF) Images (*.tif)"},
};

}  // namespace

bool InstallShellStrings() {
  return platform::ModuleStrings().Add(kShellStrings, std::size(kShellStrings)) && InstallCommandStrings() &&
         browser::InstallBrowserStrings();
}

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
