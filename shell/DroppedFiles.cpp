#include "shell/DroppedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ProcessTempFolder.h"

namespace shell {

bool IsDragOutFile(const std::string& path) {
  const std::string& ours = platform::ProcessTempFolder();
  if (ours.empty())
    return false;
  const std::filesystem::path name(path);
  // Compared as written: no "." or ".." may lead out of the folder.
  if (name.lexically_normal() != name || name.parent_path() != std::filesystem::path(ours))
    return false;
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void OpenDroppedPaths(const std::vector<std::string>& paths, const DropActions& actions) {
  for (const std::string& path : paths) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
      continue;
    if (S_ISDIR(st.st_mode)) {
      actions.openFolder(path);
      continue;
    }
    const bool ours = IsDragOutFile(path);
    actions.openFile(path);
    if (ours)
      unlink(path.c_str());
  }
}

}  // namespace shell
