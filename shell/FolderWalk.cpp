#include "shell/FolderWalk.h"

#include "browser/core/FolderTreeWalk.h"
#include "platform/MessageBox.h"
#include "shell/ShellStrings.h"

namespace shell {

std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  browser::VisitFilesBelow(folder, [&files](const std::string& path) {
    files.push_back(path);
    return true;
  });
  return files;
}

std::vector<std::string> ChooseFilesToOpen(const std::string& folder) {
  std::vector<std::string> files = FilesBelow(folder);
  if (files.size() <= kAskAbove)
    return files;
  const std::string question = ShellFormat(kStringOpenManyFiles, folder.c_str(), static_cast<int>(files.size()));
  if (platform::ShowMessageBox(question.c_str(), ShellString(kStringProductTitle),
                               platform::kMbYesNo | platform::kMbIconQuestion) != platform::kIdYes)
    files.clear();
  return files;
}

}  // namespace shell
