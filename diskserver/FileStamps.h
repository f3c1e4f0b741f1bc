#pragma once
// A file's stamp (last-write time to the nanosecond and size), from a folder
// listing or from the file itself.

#include <string>

#include "diskserver/framework/CatalogImage.h"
#include "platform/FolderListing.h"

namespace diskserver {

inline FileStamp StampOf(const platform::FolderEntry& entry) {
  return {entry.modified, static_cast<int64_t>(entry.size)};
}

// The stamp of the regular file at `path` (links followed); false when it is
// missing or not a file.
bool GetFileStamp(const std::string& path, FileStamp& stamp);

inline bool IsHiddenName(const std::string& name) { return !name.empty() && name[0] == '.'; }

}  // namespace diskserver
