// Not built with the tree: a plug-in whose ImageFileSize takes the size as
// 64 bits, which the interface's declarations must refuse to compile.

#include "PluginExport.h"

PLUGIN_ENTRY CatalogResult ImageFileSize(ImageKey, int64_t* bytes) noexcept {
  *bytes = 0;
  return CatalogOk;
}
