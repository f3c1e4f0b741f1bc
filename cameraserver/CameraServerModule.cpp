// The camera plug-in module: its application object, which makes the one
// CameraCatalogServer and registers the formats that read camera pictures;
// the photo-device hand-over, the picture index and the two creation functions
// for a device of the plug-in's own. The shared entry points call the server.

#include <memory>
#include <new>

#include "cameradevice/PhotoDevice.h"
#include "cameraserver/CameraCatalogServer.h"
#include "cameraserver/CameraFolderGate.h"
#include "cameraserver/CameraServerSetup.h"
#include "cameraserver/CameraWorkerThread.h"
#include "diskserver/framework/entry/CatalogEntryPoints.h"
#include "diskserver/framework/entry/ModuleCatalogServer.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/jpeg/SDXJFIFTemplateImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"

namespace {

// The factories the module exports; naming them here links them in.
[[gnu::used]] const SDXDocumentFileFactory kExportedFactories[] = {
    SDXExifImageDocFile::CreateSDXExifImageDocFile,
    SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile,
    SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile,
    SDXJFIFTemplateImageDocFile::CreateSDXJFIFTemplateImageDocFile,
    SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile,
    SDXTiffImageDocFile::CreateSDXTiffImageDocFile,
};

class CameraServerApp {
 public:
  CameraServerApp() {
    CameraWorkerThread::IsModuleBusy();  // the worker's state outlives the server
    CameraFolderGate::WakeWaiters();     // and so does the folder gate's
    SetUpCameraServerModule();
    server_.reset(new (std::nothrow) CameraCatalogServer);
  }

  CameraCatalogServer* Server() const { return server_.get(); }

 private:
  std::unique_ptr<CameraCatalogServer> server_;
};

CameraServerApp theApp;

}  // namespace

CatalogServer* ModuleCatalogServer() { return theApp.Server(); }

// Borrows the main program's device; null takes it away again.
void SetPhotoDevice(void* device) noexcept {
  ForwardToServer<CatalogEntry::SetPhotoDevice>([&](CatalogServer& server) {
    static_cast<CameraCatalogServer&>(server).SetPhotoDevice(static_cast<PhotoDevice*>(device));
  });
}

// Not called by the system: a device of the plug-in's own, not connected;
// null when memory is short.
CATALOG_ENTRY PhotoDevice* CreatePhotoDevice() noexcept { return new (std::nothrow) PhotoDevice; }

CATALOG_ENTRY void DestroyPhotoDevice(PhotoDevice* device) noexcept { delete device; }

int32_t ImageKeyToImageIndex(ImageKey key) noexcept {
  return ForwardToServer<CatalogEntry::ImageKeyToImageIndex>(
      [&](CatalogServer& server) { return server.ImageKeyToImageIndex(key); });
}
