#include "framework/app/FrameworkStrings.h"

#include <iterator>

#include "platform/module/ModuleStrings.h"

namespace framework {

namespace {

constexpr platform::StringTableEntry kFrameworkStrings[] = {
    {kStringOpenFailed, "Cannot open file %s"},
    {kStringTemplateSize,
     "The size of this file is not valid for saving as a template.\nPlease resize the file to 640 x 480, "
     "and then try again.\n"},
    {kStringTooLittleDisk, "There is not enough free disk space for the working memory file."},
    {kStringFileDialogTitle, "Select a picture"},
    {kStringUnknownFileType, "Unknown file type or invalid file format"},
    {kStringAllApplicationFiles, "All application files"},
    {kStringSelectDownloadFolder, "Select download folder"},
    {kStringSaveFailed, "Cannot save file.  "},
    {kStringAskToSave, "Save changes to %s?"},
};

}  // namespace

bool InstallFrameworkStrings() {
  return platform::ModuleStrings().Add(kFrameworkStrings, std::size(kFrameworkStrings));
}

const char* FrameworkString(unsigned id) {
  const char* text = platform::ModuleStrings().Find(id);
  return text ? text : "";
}

}  // namespace framework
