#include "browser/RenameDialog.h"

#include "browser/core/BrowserStrings.h"
#include "browser/core/PictureRename.h"

bool RenameDialog::Accept() {
  newPath_.clear();
  const std::string typed = TypedName();
  const browser::NewName answer = browser::CheckNewName(currentPath_, typed, false);
  switch (answer.check) {
    case browser::NewNameCheck::kHasFolder:
    case browser::NewNameCheck::kNotFileName:
      Refuse(browser::kStringRenameInvalidName, typed);
      return false;
    case browser::NewNameCheck::kTargetExists:
    case browser::NewNameCheck::kUnchanged:
      Refuse(browser::kStringRenameNameTaken, LeafOf(answer.newPath));
      return false;
    case browser::NewNameCheck::kNewPath:
      break;
  }
  newPath_ = answer.newPath;
  return true;
}
