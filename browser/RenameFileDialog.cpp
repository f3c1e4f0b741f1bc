#include "browser/RenameFileDialog.h"

#include "browser/core/BrowserStrings.h"
#include "browser/core/PictureRename.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/MessageBox.h"

bool RenameFileDialog::Accept() {
  newPath_.clear();
  const std::string typed = TypedName();
  if (platform::IsReadOnly(currentPath_) &&
      platform::ShowMessageBox(browser::TextWithValue(browser::kStringRenameReadOnly, LeafOf(currentPath_)).c_str(),
                               browser::kProductTitle, platform::kMbYesNo | platform::kMbIconQuestion,
                               this) != platform::kIdYes)
    return true;
  const browser::NewName answer = browser::CheckNewName(currentPath_, typed, true);
  switch (answer.check) {
    case browser::NewNameCheck::kHasFolder:
      Refuse(browser::kStringRenameNameHasFolder, typed);
      return false;
    case browser::NewNameCheck::kNotFileName:
      Refuse(browser::kStringRenameInvalidName, typed);
      return false;
    case browser::NewNameCheck::kTargetExists:
      Refuse(browser::kStringRenameNameTaken, LeafOf(answer.newPath));
      return false;
    case browser::NewNameCheck::kUnchanged:
      return true;
    case browser::NewNameCheck::kNewPath:
      break;
  }
  if (!browser::RenamePictureFile(currentPath_, answer.newPath)) {
    platform::ShowMessageBox(platform::ErrorText(platform::LastFileError().code).c_str(), browser::kProductTitle,
                             platform::kMbOk | platform::kMbIconError, this);
    return true;
  }
  newPath_ = answer.newPath;
  return true;
}
