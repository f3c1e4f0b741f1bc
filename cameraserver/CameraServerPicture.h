#pragma once
// The server's view of one picture (its key, catalog and item) and of one
// camera access.

#include "cameradevice/PhotoDevice.h"
#include "cameraserver/CameraCatalog.h"
#include "cameraserver/CameraCatalogServer.h"
#include "cameraserver/PhotoDeviceAccess.h"

struct CameraCatalogServer::Picture {
  ImageKey key = 0;
  CameraCatalog* catalog = nullptr;
  CameraCatalogImage* item = nullptr;

  // Its index in the camera folder now.
  int32_t Index() const { return catalog->IndexOfKey(key); }
};

// One camera access: the catalogs' passes stopped, the catalog's folder
// selected; afterwards a device found disconnected marks the connection lost.
class CameraCatalogServer::DeviceAccess {
 public:
  DeviceAccess(CameraCatalogServer& server, PhotoDevice& device, const CameraCatalog* catalog)
      : server_(server), device_(device) {
    server_.SuspendCatalogs();
    if (catalog)
      selected_ = SelectFolder(device_, *catalog);
  }
  DeviceAccess(const DeviceAccess&) = delete;
  DeviceAccess& operator=(const DeviceAccess&) = delete;
  ~DeviceAccess() {
    if (!device_.IsConnected())
      server_.ConnectionToDataLost();
    server_.ResumeCatalogs();
  }

  // Whether the catalog's folder is the camera's current one: kPhotoOk, or
  // the selection's failure, and nothing may be asked of the camera.
  int32_t Selected() const { return selected_; }

 private:
  CameraCatalogServer& server_;
  PhotoDevice& device_;
  int32_t selected_ = kPhotoOk;
};

template <typename Call>
int32_t CameraCatalogServer::WithCamera(const Picture& picture, Call call) {
  PhotoDevice* device = cameraserver::GetPhotoDevice();
  if (!device || !device->IsConnected())
    return CatalogNoDevice;
  DeviceAccess access(*this, *device, picture.catalog);
  return access.Selected() != kPhotoOk ? access.Selected() : call(*device);
}
