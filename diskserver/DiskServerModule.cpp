// The disk plug-in module: its application object, which makes the one
// DiskCatalogServer and registers the formats the server reads, and the
// exported entry points, each of which calls that server.

#include <memory>
#include <new>

#include "diskserver/DiskCatalogServer.h"
#include "diskserver/DiskServerSetup.h"
#include "diskserver/pict/SDXPictImageDocFile.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/jpeg/SDXJFIFTemplateImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "imagecore/worker/PreviewWorker.h"

#ifdef SNAPDECK_DISK_DIALOGS
#include "diskserver/gui/DiskServerDialogs.h"
#endif

#define DISK_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

// The factories the module exports; naming them here links them in.
[[gnu::used]] const SDXDocumentFileFactory kExportedFactories[] = {
    SDXBMPImageDocFile::CreateSDXBMPImageDocFile,
    SDXExifImageDocFile::CreateSDXExifImageDocFile,
    SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile,
    SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile,
    SDXJFIFTemplateImageDocFile::CreateSDXJFIFTemplateImageDocFile,
    SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile,
    SDXPictImageDocFile::CreateSDXPictImageDocFile,
    SDXTiffImageDocFile::CreateSDXTiffImageDocFile,
};

class DiskServerApp {
 public:
  DiskServerApp() {
    PreviewWorker::IsModuleBusy();  // the worker's state outlives the server
    SetUpDiskServerModule();
    server_.reset(new (std::nothrow) DiskCatalogServer);
#ifdef SNAPDECK_DISK_DIALOGS
    if (server_)
      InstallDiskServerDialogs(*server_);
#endif
  }

  // The host's turn first: what the catalogs' threads replaced since its
  // last call is freed now, on its thread.
  DiskCatalogServer* Server() {
    if (server_) server_->HostTurn();
    return server_.get();
  }

 private:
  std::unique_ptr<DiskCatalogServer> server_;
};

DiskServerApp theApp;

template <class>
struct OperationResult;
template <class Result, class Server, class... Params>
struct OperationResult<Result (Server::*)(Params...)> {
  using type = Result;
};
template <auto Operation>
using ResultOf = typename OperationResult<decltype(Operation)>::type;

// Calls the server's operation, or answers `unknown` when there is no server.
template <auto Operation, typename... Args>
ResultOf<Operation> Forward(ResultOf<Operation> unknown, Args... args) {
  DiskCatalogServer* server = theApp.Server();
  return server ? (server->*Operation)(args...) : unknown;
}

// The same for an operation without an answer.
template <auto Operation, typename... Args>
void ForwardNoAnswer(Args... args) {
  if (DiskCatalogServer* server = theApp.Server()) (server->*Operation)(args...);
}

}  // namespace

DISK_ENTRY int32_t ServerIdentificationString(TextString* out) noexcept {
  return Forward<&DiskCatalogServer::ServerIdentificationString>(0, out);
}

DISK_ENTRY int32_t DrawServerIcon(ServerIconSurface surface, int32_t pressed) noexcept {
  return Forward<&DiskCatalogServer::DrawServerIcon>(0, surface, pressed);
}

DISK_ENTRY CatalogResult CreateCatalog(int32_t flags, CatalogHandle handle) noexcept {
  return Forward<&DiskCatalogServer::CreateCatalog>(CatalogNotAvailable, flags, handle);
}

DISK_ENTRY CatalogResult CreateCatalogOnLocation(TextString* location, CatalogHandle handle,
                                                 int32_t includeSubfolders) noexcept {
  return Forward<&DiskCatalogServer::CreateCatalogOnLocation>(CatalogNotAvailable, location, handle, includeSubfolders);
}

DISK_ENTRY CatalogResult CreateCatalogFromList(PtrArray* paths, CatalogHandle handle) noexcept {
  return Forward<&DiskCatalogServer::CreateCatalogFromList>(CatalogNotAvailable, paths, handle);
}

DISK_ENTRY void DoneWithCatalog(CatalogHandle handle) noexcept {
  ForwardNoAnswer<&DiskCatalogServer::DoneWithCatalog>(handle);
}

DISK_ENTRY int32_t NumberOfImages(CatalogHandle handle) noexcept {
  return Forward<&DiskCatalogServer::NumberOfImages>(0, handle);
}

DISK_ENTRY ImageKey* ImageKeys(CatalogHandle handle) noexcept {
  return Forward<&DiskCatalogServer::ImageKeys>(nullptr, handle);
}

DISK_ENTRY SDXDocumentFile* ImageDocFile(ImageKey key) noexcept {
  return Forward<&DiskCatalogServer::ImageDocFile>(nullptr, key);
}

DISK_ENTRY CatalogResult ImageFileName(ImageKey key, TextString* out) noexcept {
  return Forward<&DiskCatalogServer::ImageFileName>(CatalogNotAvailable, key, out);
}

DISK_ENTRY Image* ThumbnailImage(ImageKey key, int32_t make) noexcept {
  return Forward<&DiskCatalogServer::ThumbnailImage>(nullptr, key, make);
}

DISK_ENTRY CatalogResult ImageCreationTime(ImageKey key, int32_t* time) noexcept {
  return Forward<&DiskCatalogServer::ImageCreationTime>(CatalogNotAvailable, key, time);
}

DISK_ENTRY CatalogResult ImageDeleteMultiple(ImageKey* keys, int32_t count) noexcept {
  return Forward<&DiskCatalogServer::ImageDeleteMultiple>(CatalogNotAvailable, keys, count);
}

DISK_ENTRY CatalogResult ImageDelete(ImageKey key) noexcept {
  return Forward<&DiskCatalogServer::ImageDelete>(CatalogNotAvailable, key);
}

DISK_ENTRY CatalogResult ImageIsProtected(ImageKey key, bool* out) noexcept {
  return Forward<&DiskCatalogServer::ImageIsProtected>(CatalogNotAvailable, key, out);
}

DISK_ENTRY CatalogResult ImageProperty(ImageKey key, int32_t kind, TextString* out, TextString* format) noexcept {
  return Forward<&DiskCatalogServer::ImageProperty>(CatalogNotAvailable, key, kind, out, format);
}

DISK_ENTRY CatalogResult ImageProtect(ImageKey key, int32_t protect) noexcept {
  return Forward<&DiskCatalogServer::ImageProtect>(CatalogNotAvailable, key, protect);
}

DISK_ENTRY CatalogResult ImageSequenceInfo(ImageKey key, int32_t* number) noexcept {
  return Forward<&DiskCatalogServer::ImageSequenceInfo>(CatalogNotAvailable, key, number);
}

DISK_ENTRY CatalogResult ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) noexcept {
  return Forward<&DiskCatalogServer::ImagePanoramaInfo>(CatalogNotAvailable, key, number, direction);
}

DISK_ENTRY CatalogResult ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) noexcept {
  return Forward<&DiskCatalogServer::ImageModeInfo>(CatalogNotAvailable, key, flash, macro, quality);
}

DISK_ENTRY CatalogResult RefreshCatalog(CatalogHandle handle) noexcept {
  return Forward<&DiskCatalogServer::RefreshCatalog>(CatalogNotAvailable, handle);
}

DISK_ENTRY void ConnectionToDataLost() noexcept { ForwardNoAnswer<&DiskCatalogServer::ConnectionToDataLost>(); }

DISK_ENTRY int32_t IsConnectionToDataLost() noexcept { return Forward<&DiskCatalogServer::IsConnectionToDataLost>(0); }

DISK_ENTRY CatalogResult CatalogIdentificationString(CatalogHandle handle, TextString* out) noexcept {
  return Forward<&DiskCatalogServer::CatalogIdentificationString>(CatalogNotAvailable, handle, out);
}

DISK_ENTRY CatalogResult ImageFileSize(ImageKey key, int32_t* bytes) noexcept {
  return Forward<&DiskCatalogServer::ImageFileSize>(CatalogNotAvailable, key, bytes);
}

DISK_ENTRY CatalogResult GenerateThumbnails(CatalogHandle handle, int32_t background) noexcept {
  return Forward<&DiskCatalogServer::GenerateThumbnails>(CatalogNotAvailable, handle, background);
}

DISK_ENTRY void SetModifiedCallback(ImageModifiedCallback callback) noexcept {
  ForwardNoAnswer<&DiskCatalogServer::SetModifiedCallback>(callback);
}

DISK_ENTRY void SetDeletedCallback(ImageDeletedCallback callback) noexcept {
  ForwardNoAnswer<&DiskCatalogServer::SetDeletedCallback>(callback);
}

DISK_ENTRY void SetAddedCallback(ImageAddedCallback callback) noexcept {
  ForwardNoAnswer<&DiskCatalogServer::SetAddedCallback>(callback);
}

// The disk plug-in ignores the host's notice of a changed picture.
DISK_ENTRY void ImageChanged(ImageKey, void*) noexcept {}
