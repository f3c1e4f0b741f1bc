// A plug-in that exports the required entry points and nothing else. It
// makes every catalog it is asked for, with no pictures.

#include "PluginExport.h"

PLUGIN_ENTRY int32_t ServerIdentificationString(TextString* out) noexcept {
  out->Assign("Required Only");
  return 1;
}
PLUGIN_ENTRY int32_t DrawServerIcon(ServerIconSurface, int32_t) noexcept { return 1; }
PLUGIN_ENTRY CatalogResult CreateCatalog(int32_t, CatalogHandle) noexcept { return CatalogOk; }
PLUGIN_ENTRY CatalogResult CreateCatalogOnLocation(TextString*, CatalogHandle, int32_t) noexcept { return CatalogOk; }
PLUGIN_ENTRY void DoneWithCatalog(CatalogHandle) noexcept {}
PLUGIN_ENTRY int32_t NumberOfImages(CatalogHandle) noexcept { return 0; }
PLUGIN_ENTRY ImageKey* ImageKeys(CatalogHandle) noexcept { return nullptr; }
PLUGIN_ENTRY SDXDocumentFile* ImageDocFile(ImageKey) noexcept { return nullptr; }
PLUGIN_ENTRY CatalogResult ImageFileName(ImageKey, TextString*) noexcept { return CatalogNotAvailable; }
PLUGIN_ENTRY Image* ThumbnailImage(ImageKey, int32_t) noexcept { return nullptr; }
