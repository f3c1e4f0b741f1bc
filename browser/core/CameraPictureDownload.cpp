#include "browser/core/CameraPictureDownload.h"

#include "cameradevice/PhotoDevice.h"
#include "cameraserver/SDXCameraImageDocFile.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "imagecore/base/MemoryFile.h"

namespace browser {

int32_t DownloadCameraPicture(ImageKey key, std::unique_ptr<MemoryFile>& bytes, ProgressSink* progress) {
  // Keys of the camera catalog only: the manager lends the plug-in's
  // picture object, and a copy of it downloads.
  const SDXDocumentFile* lent = SDCS_ImageDocFile(key);
  if (!lent)
    return kPhotoNotConnected;
  std::unique_ptr<SDXCameraImageDocFile> copy(static_cast<SDXCameraImageDocFile*>(lent->Clone()));
  if (!copy)
    return kPhotoNoMemory;
  MemoryFile* out = nullptr;
  const int32_t status = copy->DownloadPicture(&out, progress);
  bytes.reset(out);
  return status;
}

}  // namespace browser
