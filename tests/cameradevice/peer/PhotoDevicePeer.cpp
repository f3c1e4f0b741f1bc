/*
 * Calls the photo device's operations one after another and stores one result for each, the three
 * before the delete through the derived type and the others through the base pointer.
 */
#include "PhotoDevicePeer.h"

void PhotoDevicePeerCallAll(PhotoDevice* device, int32_t* results) {
  PhotoDeviceBase* base = device;
  PhotoLinkSettings settings{3, 5};
  uint16_t count = 0;
  MemoryFile* file = nullptr;
  char id[PhotoDevice::kTextSize] = "PEER";
  int i = 0;
  results[i++] = base->Connect();
  results[i++] = base->ReservedA();
  results[i++] = base->Reconnect();
  results[i++] = base->ReservedB(7);
  results[i++] = base->TakeLastStatus();
  results[i++] = base->SetLinkSettings(&settings);
  results[i++] = base->GetLinkSettings(&settings);
  results[i++] = base->ReservedC(7);
  results[i++] = base->ReservedD();
  results[i++] = base->GetPictureCount(&count);
  results[i++] = base->ReservedE(7, 8);
  results[i++] = base->UploadPicture(nullptr, nullptr);
  results[i++] = base->DownloadPicture(&file, 11, nullptr);
  results[i++] = base->DownloadThumbnail(&file, 12);
  results[i++] = base->ErasePicture(13);
  // A call without a result stores 0, so that each operation keeps its own index; results needs
  // room for 20 entries.
  base->SetLastStatus(14);
  results[i++] = 0;
  results[i++] = device->GetCameraId(id);
  results[i++] = device->SetCameraId(id);
  results[i++] = device->IsConnected();
  // The delete comes last, since neither pointer can be used after it.
  delete base;
  results[i++] = 0;
}
