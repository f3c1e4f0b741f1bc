#include "browser/core/FolderTreeWalk.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/FolderListing.h"

namespace browser {

namespace {

using FileId = std::pair<uint64_t, uint64_t>;  // device, inode

bool Walk(const std::string& folder, std::set<FileId>& seen,
          const std::function<bool(const std::string&)>& visit) {
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(folder, entries))
    return true;
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::vector<std::string> subfolders;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.name.empty() || entry.name[0] == '.')
      continue;
    const std::string path = folder + "/" + entry.name;
    if (entry.kind == platform::EntryKind::File) {
      if (!visit(path))
        return false;
    } else if (entry.kind == platform::EntryKind::Folder && !entry.isLink &&
               seen.insert({entry.device, entry.inode}).second) {
      subfolders.push_back(path);
    }
  }
  for (const std::string& subfolder : subfolders)
    if (!Walk(subfolder, seen, visit))
      return false;
  return true;
}

}  // namespace

bool VisitFilesBelow(const std::string& folder, const std::function<bool(const std::string&)>& visit) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return true;
  std::set<FileId> seen = {{st.st_dev, st.st_ino}};
  std::string start = folder;
  while (start.size() > 1 && start.back() == '/')
    start.pop_back();
  return Walk(start == "/" ? "" : start, seen, visit);
}

}  // namespace browser
