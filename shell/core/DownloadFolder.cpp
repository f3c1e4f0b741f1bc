#include "shell/core/DownloadFolder.h"

#include <unistd.h>

#include "imagecore/base/TextString.h"
#include "platform/File.h"
#include "shell/core/CommandStrings.h"

namespace shell {

bool IsWritableFolder(const std::string& folder) {
  std::string probe;
  const int fd = platform::CreateTempFile(folder, ".snapdeck-probe-", probe);
  if (fd < 0)
    return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

bool ChooseDownloadFolder(TextString& folder, const BrowseFolder& browse, std::string& shownDiskFolder) {
  std::string chosen = folder.Text();
  if (!browse(chosen))
    return false;
  // The browser's choice ends in "/*.*".
  if (const size_t pattern = chosen.rfind("/*.*"); pattern != std::string::npos)
    chosen.erase(pattern == 0 ? 1 : pattern);
  if (!IsWritableFolder(chosen)) {
    ShowCommandMessage(kStringDownloadRefused);
    return false;
  }
  folder.Assign(chosen.c_str());
  if (chosen == shownDiskFolder)
    shownDiskFolder.clear();
  return true;
}

}  // namespace shell
