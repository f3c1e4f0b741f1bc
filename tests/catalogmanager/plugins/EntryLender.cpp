// A library the required-only plug-in depends on. It exports names of
// optional entry points, which the loader finds through the plug-in; the
// manager must not bind them.

#include "PluginExport.h"

PLUGIN_ENTRY CatalogResult ImageDelete(ImageKey) noexcept { return 99; }
PLUGIN_ENTRY int32_t IsConnectionToDataLost() noexcept { return 0; }
