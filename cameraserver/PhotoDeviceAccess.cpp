#include "cameraserver/PhotoDeviceAccess.h"

#include <atomic>

namespace cameraserver {

namespace {

std::atomic<PhotoDevice*> lentDevice{nullptr};

}  // namespace

void StorePhotoDevice(PhotoDevice* device) { lentDevice.store(device); }

PhotoDevice* GetPhotoDevice() { return lentDevice.load(); }

}  // namespace cameraserver
