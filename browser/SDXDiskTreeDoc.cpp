#include "browser/SDXDiskTreeDoc.h"

#include "browser/ApplicationServices.h"
#include "framework/settings/AppSettings.h"

void SDXDiskTreeDoc::ShowFolder(const std::string& path, bool force) {
  if (path.empty())
    return;
  browser::Services().ShowDiskFolder(path, force ? 1 : 0);
  browser::Services().Settings().SetLastFolder(path.c_str());
}
