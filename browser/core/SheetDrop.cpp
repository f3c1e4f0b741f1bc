#include "browser/core/SheetDrop.h"

#include <algorithm>

#include "browser/core/AutoName.h"
#include "platform/FolderListing.h"

namespace browser {

std::vector<std::string> FilesOfDrop(const std::vector<std::string>& dropped) {
  std::vector<std::string> files;
  for (const std::string& path : dropped) {
    std::vector<platform::FolderEntry> entries;
    if (!platform::ListFolder(path, entries)) {
      files.push_back(path);
      continue;
    }
    // A folder's own files, in name order.
    std::sort(entries.begin(), entries.end(),
              [](const platform::FolderEntry& a, const platform::FolderEntry& b) { return a.name < b.name; });
    for (const platform::FolderEntry& entry : entries)
      if (entry.kind == platform::EntryKind::File)
        files.push_back(PathInFolder(path, entry.name));
  }
  return files;
}

}  // namespace browser
