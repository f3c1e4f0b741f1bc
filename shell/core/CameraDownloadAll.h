#pragma once
// Download All: every picture of every camera folder into one disk folder.
// Each camera folder is read as a catalog of the camera plug-in, in the
// order the camera lists them; the whole camera is one catalog on cameras
// without folders. A picture goes to a temporary file in the folder that
// replaces the target only once it is whole, so a failed or cancelled copy
// leaves an old file as it was.

#include <functional>
#include <string>

#include "browser/core/DownloadName.h"
#include "diskserver/framework/CatalogServerApi.h"

class CameraSettingsHost;
class MemoryFile;
class ProgressScope;
class TextString;

namespace shell {

struct DownloadAllHost {
  // The photo device, the camera's messages, the connection and status pane 0.
  CameraSettingsHost& camera;
  // The user's choice of a writable folder, starting at the given one.
  std::function<bool(TextString& folder)> chooseFolder;
  browser::DownloadNaming naming = browser::DownloadNaming::CameraNames;
  // Shows the wait cursor while the camera connects (true), then not (false).
  std::function<void(bool waiting)> wait = {};
};

class CameraDownloadAll {
 public:
  explicit CameraDownloadAll(DownloadAllHost host);

  // The command: connects when needed, counts the camera's pictures, asks
  // for the folder and downloads them all.
  void Run();
  // Every picture of the camera into `folder`, with progress on the current
  // sink over `pictures` steps; 0 when a picture had no document (the
  // remaining folders are not read), else 1.
  int DownloadAllTo(const std::string& folder, int32_t pictures);
  // The catalog's pictures into `folder` (which ends in '/' and becomes
  // another folder the user chose when it is full); each picture written or
  // kept at the user's "No" steps `scope` once. 0 when a picture had no
  // document, could not be written or the user cancelled.
  int DownloadCatalog(CatalogHandle catalog, std::string& folder, ProgressScope& scope);

 private:
  // Writes one picture's bytes read from the camera; false when they could
  // not be written (the user was told).
  bool WritePicture(MemoryFile& bytes, const std::string& target);

  DownloadAllHost host_;
};

}  // namespace shell
