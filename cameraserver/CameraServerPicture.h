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
    if (catalog && device_.HasFolders()) {
      const std::string& location = catalog->Location();
      device_.SetFolderPath(TextString(location.empty() ? "\\" : location.c_str()));
    }
  }
  DeviceAccess(const DeviceAccess&) = delete;
  DeviceAccess& operator=(const DeviceAccess&) = delete;
  ~DeviceAccess() {
    if (!device_.IsConnected())
      server_.ConnectionToDataLost();
    server_.ResumeCatalogs();
  }

 private:
  CameraCatalogServer& server_;
  PhotoDevice& device_;
};

template <typename Call>
int32_t CameraCatalogServer::WithCamera(const Picture& picture, Call call) {
  PhotoDevice* device = cameraserver::GetPhotoDevice();
  if (!device || !device->IsConnected())
    return CatalogNoDevice;
  DeviceAccess access(*this, *device, picture.catalog);
  return call(*device);
}
