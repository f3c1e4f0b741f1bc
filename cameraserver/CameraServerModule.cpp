// The camera plug-in module: its application object, which makes the one
// CameraCatalogServer and registers the formats that read camera pictures;
// the photo-device hand-over and the two creation functions for a device of
// the plug-in's own. The shared entry points call the server.

#include <memory>
#include <new>

#include "cameradevice/PhotoDevice.h"
#include "cameraserver/CameraCatalogServer.h"
#include "cameraserver/CameraServerSetup.h"
#include "cameraserver/CameraWorkerThread.h"
#include "diskserver/framework/entry/ModuleCatalogServer.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/jpeg/SDXJFIFTemplateImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"

#define CAMERA_ENTRY extern "C" __attribute__((visibility("default")))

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
CAMERA_ENTRY void SetPhotoDevice(void* device) noexcept {
  if (CameraCatalogServer* server = theApp.Server())
    server->SetPhotoDevice(static_cast<PhotoDevice*>(device));
}

// Not called by the system: a device of the plug-in's own, not connected;
// null when memory is short.
CAMERA_ENTRY PhotoDevice* CreatePhotoDevice() noexcept { return new (std::nothrow) PhotoDevice; }

CAMERA_ENTRY void DestroyPhotoDevice(PhotoDevice* device) noexcept { delete device; }

CAMERA_ENTRY int32_t ImageKeyToImageIndex(ImageKey key) noexcept {
  CatalogServer* server = ModuleCatalogServer();
  return server ? server->ImageKeyToImageIndex(key) : -1;
}
