#include "shell/DroppedFiles.h"

#include <sys/stat.h>
#include <unistd.h>


#include "browser/core/CameraDragFiles.h"

namespace shell {

void OpenDroppedPaths(const std::vector<std::string>& paths, const DropActions& actions) {
  for (const std::string& path : paths) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
      continue;
    if (S_ISDIR(st.st_mode)) {
      actions.openFolder(path);
      continue;
    }
    const bool ours = browser::IsCameraDragFile(path);
    actions.openFile(path);
    if (ours)
      unlink(path.c_str());
  }
}

}  // namespace shell
