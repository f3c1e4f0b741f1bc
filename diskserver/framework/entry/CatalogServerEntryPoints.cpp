// The catalog-server entry points every plug-in exports: each one gives the
// host's turn to the module's server (ModuleCatalogServer) and calls its
// operation, or answers the interface's "not available" without a server.
// Compiled into each plug-in, which defines ModuleCatalogServer.

#include "diskserver/framework/CatalogServer.h"
#include "diskserver/framework/entry/ModuleCatalogServer.h"

#define CATALOG_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

template <class>
struct OperationResult;
template <class Result, class Server, class... Params>
struct OperationResult<Result (Server::*)(Params...)> {
  using type = Result;
};
template <auto Operation>
using ResultOf = typename OperationResult<decltype(Operation)>::type;

// The host's turn first: what the catalogs' threads replaced since its last
// call is freed now, on its thread.
CatalogServer* ServerForHost() {
  CatalogServer* server = ModuleCatalogServer();
  if (server)
    server->HostTurn();
  return server;
}

// Calls the server's operation, or answers `unknown` when there is no server.
template <auto Operation, typename... Args>
ResultOf<Operation> Forward(ResultOf<Operation> unknown, Args... args) {
  CatalogServer* server = ServerForHost();
  return server ? (server->*Operation)(args...) : unknown;
}

// The same for an operation without an answer.
template <auto Operation, typename... Args>
void ForwardNoAnswer(Args... args) {
  if (CatalogServer* server = ServerForHost())
    (server->*Operation)(args...);
}

}  // namespace

CATALOG_ENTRY int32_t ServerIdentificationString(TextString* out) noexcept {
  return Forward<&CatalogServer::ServerIdentificationString>(0, out);
}

CATALOG_ENTRY int32_t DrawServerIcon(ServerIconSurface surface, int32_t pressed) noexcept {
  return Forward<&CatalogServer::DrawServerIcon>(0, surface, pressed);
}

CATALOG_ENTRY CatalogResult CreateCatalog(int32_t flags, CatalogHandle handle) noexcept {
  return Forward<&CatalogServer::CreateCatalog>(CatalogNotAvailable, flags, handle);
}

CATALOG_ENTRY CatalogResult CreateCatalogOnLocation(TextString* location, CatalogHandle handle,
                                                 int32_t includeSubfolders) noexcept {
  return Forward<&CatalogServer::CreateCatalogOnLocation>(CatalogNotAvailable, location, handle, includeSubfolders);
}

CATALOG_ENTRY CatalogResult CreateCatalogFromList(PtrArray* paths, CatalogHandle handle) noexcept {
  return Forward<&CatalogServer::CreateCatalogFromList>(CatalogNotAvailable, paths, handle);
}

CATALOG_ENTRY void DoneWithCatalog(CatalogHandle handle) noexcept {
  ForwardNoAnswer<&CatalogServer::DoneWithCatalog>(handle);
}

CATALOG_ENTRY int32_t NumberOfImages(CatalogHandle handle) noexcept {
  return Forward<&CatalogServer::NumberOfImages>(0, handle);
}

CATALOG_ENTRY ImageKey* ImageKeys(CatalogHandle handle) noexcept {
  return Forward<&CatalogServer::ImageKeys>(nullptr, handle);
}

CATALOG_ENTRY SDXDocumentFile* ImageDocFile(ImageKey key) noexcept {
  return Forward<&CatalogServer::ImageDocFile>(nullptr, key);
}

CATALOG_ENTRY CatalogResult ImageFileName(ImageKey key, TextString* out) noexcept {
  return Forward<&CatalogServer::ImageFileName>(CatalogNotAvailable, key, out);
}

CATALOG_ENTRY Image* ThumbnailImage(ImageKey key, int32_t make) noexcept {
  return Forward<&CatalogServer::ThumbnailImage>(nullptr, key, make);
}

CATALOG_ENTRY CatalogResult ImageCreationTime(ImageKey key, int32_t* time) noexcept {
  return Forward<&CatalogServer::ImageCreationTime>(CatalogNotAvailable, key, time);
}

CATALOG_ENTRY CatalogResult ImageDeleteMultiple(ImageKey* keys, int32_t count) noexcept {
  return Forward<&CatalogServer::ImageDeleteMultiple>(CatalogNotAvailable, keys, count);
}

CATALOG_ENTRY CatalogResult ImageDelete(ImageKey key) noexcept {
  return Forward<&CatalogServer::ImageDelete>(CatalogNotAvailable, key);
}

CATALOG_ENTRY CatalogResult ImageIsProtected(ImageKey key, bool* out) noexcept {
  return Forward<&CatalogServer::ImageIsProtected>(CatalogNotAvailable, key, out);
}

CATALOG_ENTRY CatalogResult ImageProperty(ImageKey key, int32_t kind, TextString* out, TextString* format) noexcept {
  return Forward<&CatalogServer::ImageProperty>(CatalogNotAvailable, key, kind, out, format);
}

CATALOG_ENTRY CatalogResult ImageProtect(ImageKey key, int32_t protect) noexcept {
  return Forward<&CatalogServer::ImageProtect>(CatalogNotAvailable, key, protect);
}

CATALOG_ENTRY CatalogResult ImageSequenceInfo(ImageKey key, int32_t* number) noexcept {
  return Forward<&CatalogServer::ImageSequenceInfo>(CatalogNotAvailable, key, number);
}

CATALOG_ENTRY CatalogResult ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) noexcept {
  return Forward<&CatalogServer::ImagePanoramaInfo>(CatalogNotAvailable, key, number, direction);
}

CATALOG_ENTRY CatalogResult ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) noexcept {
  return Forward<&CatalogServer::ImageModeInfo>(CatalogNotAvailable, key, flash, macro, quality);
}

CATALOG_ENTRY CatalogResult RefreshCatalog(CatalogHandle handle) noexcept {
  return Forward<&CatalogServer::RefreshCatalog>(CatalogNotAvailable, handle);
}

CATALOG_ENTRY void ConnectionToDataLost() noexcept { ForwardNoAnswer<&CatalogServer::ConnectionToDataLost>(); }

CATALOG_ENTRY int32_t IsConnectionToDataLost() noexcept { return Forward<&CatalogServer::IsConnectionToDataLost>(0); }

CATALOG_ENTRY CatalogResult CatalogIdentificationString(CatalogHandle handle, TextString* out) noexcept {
  return Forward<&CatalogServer::CatalogIdentificationString>(CatalogNotAvailable, handle, out);
}

CATALOG_ENTRY CatalogResult ImageFileSize(ImageKey key, int32_t* bytes) noexcept {
  return Forward<&CatalogServer::ImageFileSize>(CatalogNotAvailable, key, bytes);
}

CATALOG_ENTRY CatalogResult GenerateThumbnails(CatalogHandle handle, int32_t background) noexcept {
  return Forward<&CatalogServer::GenerateThumbnails>(CatalogNotAvailable, handle, background);
}

CATALOG_ENTRY void SetModifiedCallback(ImageModifiedCallback callback) noexcept {
  ForwardNoAnswer<&CatalogServer::SetModifiedCallback>(callback);
}

CATALOG_ENTRY void SetDeletedCallback(ImageDeletedCallback callback) noexcept {
  ForwardNoAnswer<&CatalogServer::SetDeletedCallback>(callback);
}

CATALOG_ENTRY void SetAddedCallback(ImageAddedCallback callback) noexcept {
  ForwardNoAnswer<&CatalogServer::SetAddedCallback>(callback);
}
