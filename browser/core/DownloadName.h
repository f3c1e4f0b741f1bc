#pragma once
// The disk name of a camera picture put in a folder: the camera's own file
// name, or the next free automatic name there.

#include <functional>
#include <optional>
#include <string>

#include "diskserver/framework/CatalogServerApi.h"

namespace browser {

class PictureCatalog;

enum class DownloadNaming { CameraNames, AutoNames };

// What the naming needs besides the catalog.
struct DownloadNamingHost {
  // The photo device cannot report file names: the camera plug-in names
  // each picture by its four-digit number.
  bool fileNamesFailed = false;
  // Reports a lost camera connection once.
  std::function<void()> checkConnection = {};
  // Lets the user choose another writable folder, starting at `folder`;
  // nullopt when none was chosen.
  std::function<std::optional<std::string>(const std::string& folder)> chooseFolder = {};
};

// Makes `name` for the picture `key` in `folder` (which may become another
// folder the user chose when this one has no automatic number left). A
// camera name is cut to its last component; one that is no plain file name
// ("..", "", control characters) gets an automatic name instead. 1 when a
// name was made, 0 otherwise.
int MakeDownloadFileName(PictureCatalog& catalog, const DownloadNamingHost& host, ImageKey key,
                         DownloadNaming naming, std::string& name, std::string& folder);

}  // namespace browser
