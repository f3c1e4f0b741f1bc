#pragma once
// The photo device the main program lends the camera plug-in: stored once by
// SetPhotoDevice and read by every camera access; never deleted here.

class PhotoDevice;

namespace cameraserver {

// The lent device, or null. Storing null first stops the catalogs' threads
// (the module's server does that before it calls this).
void StorePhotoDevice(PhotoDevice* device);
PhotoDevice* GetPhotoDevice();

}  // namespace cameraserver
