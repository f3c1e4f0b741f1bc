#include "shell/core/CommandStrings.h"

#include <iterator>

#include "browser/core/BrowserStrings.h"
#include "platform/MessageBox.h"
#include "platform/module/ModuleStrings.h"

namespace shell {

namespace {

constexpr platform::StringTableEntry kCommandStrings[] = {
    {kStringOverwriteFile, "A file named %1 already exists.\nAre you sure you want to overwrite it?"},
    {kStringReconnecting, "Reestablishing camera connection..."},
    {kStringOptions, "Options"},
    {61492,
     "Unable to upload file.  The camera information stored in the file does not agree with the connected camera."},
    {61489, "There is not enough space left on the card to upload this picutre."},
    {61475, "Unable to detect a memory card in the camera."},
    {61476,
     "Battery level too low to connect. Corvane recommands the use of an AC adapter when the camera is connected to "
     "a PC"},
    {61474, "The connected camera is not an Corvane camera."},
    {kStringPortPermission,
     "%s cannot be opened: this user may not use it.\nAdd the user to the group \"%s\", then log in again."},
};

}  // namespace

bool InstallCommandStrings() {
  return platform::ModuleStrings().Add(kCommandStrings, std::size(kCommandStrings)) && browser::InstallBrowserStrings();
}

const char* CommandString(unsigned id) {
  const char* text = platform::ModuleStrings().Find(id);
  return text ? text : "";
}

void ShowCommandMessage(unsigned id) {
  platform::ShowMessageBox(CommandString(id), browser::kProductTitle,
                           platform::kMbOk | platform::kMbIconWarning);
}

}  // namespace shell
