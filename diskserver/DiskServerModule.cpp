// The disk plug-in module: its application object, which makes the one
// DiskCatalogServer and registers the formats the server reads; the shared
// entry points call that server.

#include <memory>
#include <new>

#include "diskserver/DiskCatalogServer.h"
#include "diskserver/DiskServerSetup.h"
#include "diskserver/framework/entry/CatalogEntryPoints.h"
#include "diskserver/framework/entry/ModuleCatalogServer.h"
#include "diskserver/pict/SDXPictImageDocFile.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/jpeg/SDXJFIFTemplateImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"

#ifdef SNAPDECK_DISK_DIALOGS
#include "diskserver/gui/DiskServerDialogs.h"
#endif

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
    SetUpDiskServerModule();
    server_.reset(new (std::nothrow) DiskCatalogServer);
#ifdef SNAPDECK_DISK_DIALOGS
    if (server_)
      InstallDiskServerDialogs(*server_);
#endif
  }

  DiskCatalogServer* Server() const { return server_.get(); }

 private:
  std::unique_ptr<DiskCatalogServer> server_;
};

DiskServerApp theApp;

}  // namespace

CatalogServer* ModuleCatalogServer() { return theApp.Server(); }

// The disk plug-in ignores the host's notice of a changed picture.
void ImageChanged(ImageKey, void*) noexcept {}
