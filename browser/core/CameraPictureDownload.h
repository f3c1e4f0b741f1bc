#pragma once
// A camera picture's bytes through the catalog manager: a copy of the
// camera plug-in's picture object downloads them.

#include <cstdint>
#include <memory>

#include "diskserver/framework/CatalogServerApi.h"

class MemoryFile;
class ProgressSink;

namespace browser {

// 0 with the picture's bytes in `bytes`; a non-zero status when the manager
// has no picture object for the key or the download failed.
int32_t DownloadCameraPicture(ImageKey key, std::unique_ptr<MemoryFile>& bytes, ProgressSink* progress);

}  // namespace browser
