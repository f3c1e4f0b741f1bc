// The exported SDCS_ functions: each finds the plug-in behind its handle, key
// or server name and forwards the call unchanged.

#include "catalogmanager/SDXCatalogServer.h"

#include "catalogmanager/CatalogChooser.h"
#include "catalogmanager/CatalogManagerApp.h"

namespace {

// `call` (server) on the plug-in that made the catalog, else `unknown`.
template <typename Result, typename Call>
Result ByHandle(CatalogHandle handle, Result unknown, Call call) {
  CTypedCatalogHelper* server = TheCatalogManager().ServerOf(handle);
  return server ? call(*server) : unknown;
}

// `call` (server) on the plug-in of the catalog in the key's high 16 bits.
template <typename Result, typename Call>
Result ByKey(ImageKey key, Result unknown, Call call) {
  CTypedCatalogHelper* server = TheCatalogManager().ServerOfKey(key);
  return server ? call(*server) : unknown;
}

constexpr CatalogResult kUnknown = CatalogNotAvailable;

}  // namespace

CatalogHandle SDCS_CreateCatalog(int32_t flags, int32_t) noexcept {
  return TheCatalogManager().CreateCatalog(flags, ChooseCatalogServer);
}

CatalogHandle SDCS_CreateSpecificCatalog(int32_t flags, TextString* serverName) noexcept {
  CatalogManagerApp& manager = TheCatalogManager();
  return manager.CreateOn(manager.FindServer(serverName), [&](CTypedCatalogHelper& server, CatalogHandle handle) {
    return server.CreateCatalog(flags, handle);
  });
}

CatalogHandle SDCS_CreateSpecificCatalogOnLocation(TextString* location, TextString* serverName,
                                                   int32_t includeSubfolders) noexcept {
  CatalogManagerApp& manager = TheCatalogManager();
  return manager.CreateOn(manager.FindServer(serverName), [&](CTypedCatalogHelper& server, CatalogHandle handle) {
    return server.CreateCatalogOnLocation(location, handle, includeSubfolders);
  });
}

CatalogHandle SDCS_CreateSpecificCatalogFromList(PtrArray* paths, TextString* serverName) noexcept {
  CatalogManagerApp& manager = TheCatalogManager();
  return manager.CreateOn(manager.FindServer(serverName), [&](CTypedCatalogHelper& server, CatalogHandle handle) {
    return server.CreateCatalogFromList(paths, handle);
  });
}

int32_t SDCS_NumberOfImages(CatalogHandle handle) noexcept {
  return ByHandle(handle, 0, [&](CTypedCatalogHelper& server) { return server.NumberOfImages(handle); });
}

ImageKey* SDCS_ImageKeys(CatalogHandle handle) noexcept {
  return ByHandle<ImageKey*>(handle, nullptr, [&](CTypedCatalogHelper& server) { return server.ImageKeys(handle); });
}

void SDCS_DoneWithCatalog(CatalogHandle handle) noexcept { TheCatalogManager().DoneWithCatalog(handle); }

CatalogResult SDCS_CatalogIdentificationString(CatalogHandle handle, TextString* out) noexcept {
  return ByHandle(handle, kUnknown,
                  [&](CTypedCatalogHelper& server) { return server.CatalogIdentificationString(handle, out); });
}

CatalogResult SDCS_RefreshCatalog(CatalogHandle handle) noexcept {
  return ByHandle(handle, kUnknown, [&](CTypedCatalogHelper& server) { return server.RefreshCatalog(handle); });
}

CatalogResult SDCS_GenerateThumbnails(CatalogHandle handle, int32_t background) noexcept {
  return ByHandle(handle, kUnknown,
                  [&](CTypedCatalogHelper& server) { return server.GenerateThumbnails(handle, background); });
}

SDXDocumentFile* SDCS_ImageDocFile(ImageKey key) noexcept {
  return ByKey<SDXDocumentFile*>(key, nullptr, [&](CTypedCatalogHelper& server) { return server.ImageDocFile(key); });
}

CatalogResult SDCS_ImageFileName(ImageKey key, TextString* out) noexcept {
  return ByKey(key, kUnknown, [&](CTypedCatalogHelper& server) { return server.ImageFileName(key, out); });
}

Image* SDCS_ThumbnailImage(ImageKey key, int32_t make) noexcept {
  return ByKey<Image*>(key, nullptr, [&](CTypedCatalogHelper& server) { return server.ThumbnailImage(key, make); });
}

CatalogResult SDCS_ImageCreationTime(ImageKey key, int32_t* time) noexcept {
  return ByKey(key, kUnknown, [&](CTypedCatalogHelper& server) { return server.ImageCreationTime(key, time); });
}

CatalogResult SDCS_ImageDelete(ImageKey key) noexcept {
  return ByKey(key, kUnknown, [&](CTypedCatalogHelper& server) { return server.ImageDelete(key); });
}

CatalogResult SDCS_ImageDeleteMultiple(ImageKey* keys, int32_t count) noexcept {
  if (!keys || count < 0)
    return CatalogNotAvailable;
  if (count == 0)
    return CatalogOk;
  return ByKey(keys[0], kUnknown, [&](CTypedCatalogHelper& server) { return server.ImageDeleteMultiple(keys, count); });
}

CatalogResult SDCS_ImageIsProtected(ImageKey key, bool* out) noexcept {
  return ByKey(key, kUnknown, [&](CTypedCatalogHelper& server) { return server.ImageIsProtected(key, out); });
}

CatalogResult SDCS_ImageProtect(ImageKey key, int32_t protect) noexcept {
  return ByKey(key, kUnknown, [&](CTypedCatalogHelper& server) { return server.ImageProtect(key, protect); });
}

CatalogResult SDCS_ImageProperty(ImageKey key, ImagePropertyKind kind, TextString* out, TextString* format) noexcept {
  return ByKey(key, kUnknown,
               [&](CTypedCatalogHelper& server) { return server.ImageProperty(key, kind, out, format); });
}

void SDCS_ImageChanged(ImageKey key, void* argument) noexcept {
  if (CTypedCatalogHelper* server = TheCatalogManager().ServerOfKey(key))
    server->ImageChanged(key, argument);
}

CatalogResult SDCS_ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) noexcept {
  return ByKey(key, kUnknown,
               [&](CTypedCatalogHelper& server) { return server.ImagePanoramaInfo(key, number, direction); });
}

CatalogResult SDCS_ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) noexcept {
  return ByKey(key, kUnknown,
               [&](CTypedCatalogHelper& server) { return server.ImageModeInfo(key, flash, macro, quality); });
}

CatalogResult SDCS_ImageSequenceInfo(ImageKey key, int32_t* number) noexcept {
  return ByKey(key, kUnknown, [&](CTypedCatalogHelper& server) { return server.ImageSequenceInfo(key, number); });
}

CatalogResult SDCS_ImageFileSize(ImageKey key, int32_t* bytes) noexcept {
  return ByKey(key, kUnknown, [&](CTypedCatalogHelper& server) { return server.ImageFileSize(key, bytes); });
}

int32_t SDCS_ImageKeyToImageIndex(ImageKey key) noexcept {
  return ByKey(key, -1, [&](CTypedCatalogHelper& server) { return server.ImageKeyToImageIndex(key); });
}

void SDCS_SetPhotoDevice(PhotoDevice* device, TextString* serverName) noexcept {
  if (CTypedCatalogHelper* server = TheCatalogManager().FindServer(serverName))
    server->SetPhotoDevice(device);
}

CatalogResult SDCS_ConnectionToDataLost(TextString* serverName) noexcept {
  CTypedCatalogHelper* server = TheCatalogManager().FindServer(serverName);
  return server ? server->ConnectionToDataLost() : CatalogNotAvailable;
}

int32_t SDCS_IsConnectionToDataLost(TextString* serverName) noexcept {
  CTypedCatalogHelper* server = TheCatalogManager().FindServer(serverName);
  return server ? (server->IsConnectionToDataLost() == 0 ? 1 : 0) : 1;
}

void SDCS_SetModifiedCallback(ImageModifiedCallback callback) noexcept {
  for (const auto& server : TheCatalogManager().Servers())
    server->SetModifiedCallback(callback);
}

void SDCS_SetDeletedCallback(ImageDeletedCallback callback) noexcept {
  for (const auto& server : TheCatalogManager().Servers())
    server->SetDeletedCallback(callback);
}

void SDCS_SetAddedCallback(ImageAddedCallback callback) noexcept {
  for (const auto& server : TheCatalogManager().Servers())
    server->SetAddedCallback(callback);
}
