#include "browser/FileOperationDialogs.h"

#include "browser/ChoiceDialog.h"
#include "browser/core/BrowserStrings.h"
#include "platform/MessageBox.h"

browser::ReplaceAnswer FileOperationDialogs::AskReplace(const std::string& target) {
  ChoiceDialog dialog(owner_, target + " already exists.  Do you want to replace it?",
                      {{wxID_YES, "Yes"}, {kIdYesToAll, "Yes to all"}, {wxID_NO, "No"}, {wxID_CANCEL, "Cancel"}},
                      wxID_CANCEL);
  switch (dialog.ShowModal()) {
    case wxID_YES:
      return browser::ReplaceAnswer::Yes;
    case kIdYesToAll:
      return browser::ReplaceAnswer::YesToAll;
    case wxID_NO:
      return browser::ReplaceAnswer::No;
    default:
      return browser::ReplaceAnswer::Cancel;
  }
}

bool FileOperationDialogs::Confirm(const std::string& text) {
  return platform::ShowMessageBox(text.c_str(), browser::kProductTitle, platform::kMbYesNo | platform::kMbIconQuestion,
                                  owner_) == platform::kIdYes;
}

void FileOperationDialogs::Report(const std::string& text) {
  platform::ShowMessageBox(text.c_str(), browser::kProductTitle, platform::kMbOk | platform::kMbIconWarning, owner_);
}
