#include "shell/FolderWalk.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/FolderListing.h"
#include "platform/MessageBox.h"
#include "shell/ShellStrings.h"

namespace shell {

namespace {

using FileId = std::pair<uint64_t, uint64_t>;  // device, inode

void Walk(const std::string& folder, std::set<FileId>& seen, std::vector<std::string>& files) {
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(folder, entries))
    return;
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::vector<std::string> subfolders;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.name.empty() || entry.name[0] == '.')
      continue;
    const std::string path = folder + "/" + entry.name;
    if (entry.kind == platform::EntryKind::File)
      files.push_back(path);
    else if (entry.kind == platform::EntryKind::Folder && !entry.isLink &&
             seen.insert({entry.device, entry.inode}).second)
      subfolders.push_back(path);
  }
  for (const std::string& subfolder : subfolders)
    Walk(subfolder, seen, files);
}

}  // namespace

std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return files;
  std::set<FileId> seen = {{st.st_dev, st.st_ino}};
  std::string start = folder;
  while (start.size() > 1 && start.back() == '/')
    start.pop_back();
  Walk(start == "/" ? "" : start, seen, files);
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
