#pragma once
// What the disk server asks of the file system: folder listings with kinds,
// sizes and nanosecond times, one file's stamp, and moving a file to the
// trash. Small on purpose: the platform layer is growing these services and
// they will be served from there.

#include <cstdint>
#include <string>
#include <vector>

#include "diskserver/framework/CatalogImage.h"

namespace diskserver {

struct FolderEntry {
  enum class Kind { File, Folder, Other };
  std::string name;
  Kind kind = Kind::Other;
  bool isLink = false;  // a symbolic link (its target gives kind and stamp)
  FileStamp stamp;
};

// The entries of `folder` except "." and "..", in no particular order; false
// when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// The stamp of the file at `path` (links followed); false when it is missing.
bool GetFileStamp(const std::string& path, FileStamp& stamp);

enum class TrashResult { Moved, NoTrash, Failed };

// Moves the file to the user's trash; NoTrash where no trash can take it.
TrashResult MoveToTrash(const std::string& path);

}  // namespace diskserver
