#pragma once
// Downloads camera pictures into a folder: each is named by
// MakeDownloadFileName, an existing target is settled with the user, and the
// bytes go to a temporary file in the folder that replaces the target only
// once it is complete. An old target is never removed before the new
// picture is whole; a failed read or write leaves it as it was.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/core/DownloadName.h"
#include "browser/core/FileExistsDecision.h"

class MemoryFile;

namespace browser {

// Reads one camera picture's bytes: 0 with them in `bytes`, else a status.
using ReadCameraPicture = std::function<int32_t(ImageKey key, std::unique_ptr<MemoryFile>& bytes)>;

enum class DownloadOutcome {
  Written,
  NoName,      // no name could be made; nothing downloaded
  Skipped,     // the user kept the existing file
  CancelAll,   // the user cancelled the command
  ReadFailed,  // the camera did not deliver the picture
  WriteFailed, // the picture could not be written to its target
};

struct CameraDownloadHooks {
  ReadCameraPicture read;
  FileExistsAsk ask;
  // Tells the user the target cannot be written.
  std::function<void(const std::string& target)> writeFailed = {};
  // The picture about to be read, by the name it gets.
  std::function<void(const std::string& name)> downloading = {};
};

// One download command: "Overwrite all duplicates" and "Cancel All" last as
// long as the object.
class CameraDownload {
 public:
  CameraDownload(PictureCatalog& catalog, DownloadNamingHost naming, DownloadNaming rule, CameraDownloadHooks hooks);

  // Downloads the picture into `folder`, which becomes the folder the user
  // chose when this one has no automatic name left. `target` receives the
  // path written.
  DownloadOutcome DownloadOne(ImageKey key, std::string& folder, std::string* target = nullptr);
  // The pictures in order, stopping after the one the user cancelled all
  // at: 0 when the last one attempted could not be written, else 1.
  int DownloadAll(const std::vector<ImageKey>& keys, std::string folder);

 private:
  PictureCatalog& catalog_;
  DownloadNamingHost naming_;
  DownloadNaming rule_;
  CameraDownloadHooks hooks_;
  FileExistsDecision decision_;
};

// Hands the memory file's bytes to `use`; false when they cannot be reached
// or `use` answers false.
bool WithMemoryBytes(MemoryFile& bytes, const std::function<bool(const void* data, size_t size)>& use);

// Writes the memory file's bytes to `target` through a temporary file in
// its folder; true when the target holds them all.
bool WriteMemoryFile(MemoryFile& bytes, const std::string& target);

}  // namespace browser
