#include "browser/core/FileExistsDecision.h"

#include "browser/core/AutoName.h"
#include "browser/core/BrowserStrings.h"
#include "platform/File.h"

namespace browser {

std::string FileExistsText(const std::string& existingPath) {
  return TextWithValue(kStringFileExists, existingPath);
}

FileExistsDecision::Action FileExistsDecision::Settle(std::string& target) {
  if (cancelAll_)
    return Action::CancelAll;
  while (askOnExisting_ && platform::FileExists(target)) {
    const FileExistsAnswer answer = ask_(target);
    switch (answer.result) {
      case kFileExistsOverwrite:
        return Action::Write;
      case kFileExistsOverwriteAll:
        askOnExisting_ = false;
        return Action::Write;
      case kFileExistsOtherFolder:
        target = PathInFolder(answer.folder, target.substr(target.rfind('/') + 1));
        break;
      case kFileExistsCancelAll:
        cancelAll_ = true;
        return Action::CancelAll;
      default:
        return Action::Skip;
    }
  }
  return Action::Write;
}

}  // namespace browser
