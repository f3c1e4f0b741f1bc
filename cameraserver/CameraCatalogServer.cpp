#include "cameraserver/CameraCatalogServer.h"

#include <cstdio>
#include <memory>
#include <new>

#include "cameradevice/PhotoDevice.h"
#include "cameraserver/CameraCatalog.h"
#include "cameraserver/CameraServerStrings.h"
#include "cameraserver/CameraServerPicture.h"
#include "cameraserver/PhotoDeviceAccess.h"
#include "cameraserver/SDXCameraImageDocFile.h"
#include "camlink/Snaplink32.h"
#include "imagecore/base/TextString.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace {

constexpr int32_t kModeSequence = 256;
constexpr int32_t kModePanoramaFirst = 4097;
constexpr int32_t kModePanoramaLast = 4100;
// Tag answers after which the flash state is not asked again.
constexpr int32_t kTagRefused = 255;
constexpr int32_t kTagFailed = -1;

bool IsPanorama(int32_t mode) { return mode >= kModePanoramaFirst && mode <= kModePanoramaLast; }

PhotoDevice* ConnectedDevice() {
  PhotoDevice* device = cameraserver::GetPhotoDevice();
  return device && device->IsConnected() ? device : nullptr;
}

// The picture's own numbered name: "0001" for the first.
std::string NumberedName(int32_t index) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d", index + 1);
  return name;
}

}  // namespace

int32_t CameraCatalogServer::SelectFolder(PhotoDevice& device, const Catalog& catalog) {
  if (!device.HasFolders())
    return kPhotoOk;
  const std::string& location = catalog.Location();
  return device.SetFolderPath(TextString(location.empty() ? "\\" : location.c_str()));
}

CameraCatalogServer::CameraCatalogServer() { nameStringId_ = kStrCameraServerName; }

CatalogResult CameraCatalogServer::CreateCatalog(int32_t, CatalogHandle) { return CatalogFailed; }

CatalogResult CameraCatalogServer::CreateCatalogOnLocation(TextString* location, CatalogHandle handle,
                                                          int32_t includeSubfolders) {
  const TextString none;
  PhotoDevice* device = cameraserver::GetPhotoDevice();
  if (!device)
    return ScanLocation(location ? *location : none, handle, includeSubfolders);
  DeviceAccess access(*this, *device, nullptr);
  return ScanLocation(location ? *location : none, handle, includeSubfolders);
}

CatalogResult CameraCatalogServer::ScanLocation(const TextString& location, CatalogHandle handle, int32_t) {
  SetConnectionLost(false);
  PhotoDevice* device = cameraserver::GetPhotoDevice();
  if (!device)
    return CatalogNoDevice;
  if (!device->IsConnected()) {
    ConnectionToDataLost();
    return CatalogOk;
  }
  std::unique_ptr<CameraCatalog> made(new (std::nothrow) CameraCatalog(handle, location.Text(), this));
  auto* catalog = static_cast<CameraCatalog*>(made ? AddCatalog(std::move(made)) : nullptr);
  if (!catalog)
    return CatalogFailed;
  // A folder that cannot be selected leaves the catalog empty: counting
  // would count another folder's pictures.
  uint16_t count = 0;
  if (SelectFolder(*device, *catalog) == kPhotoOk && device->GetPictureCount(&count) == kPhotoOk) {
    for (int32_t index = 0; index < count; ++index) {
      auto picture = std::unique_ptr<SDXCameraInfoImageDocFile>(new (std::nothrow)
                                                                     SDXCameraInfoImageDocFile(device, index));
      if (!picture)
        break;
      picture->SetFolder(catalog->Location());
      if (catalog->AddImage(std::move(picture), std::string(), FileStamp{}) == kNoImageKey)
        break;
    }
  }
  if (!device->IsConnected())
    ConnectionToDataLost();
  return CatalogOk;
}

bool CameraCatalogServer::FindPicture(ImageKey key, Picture& picture) {
  picture.catalog = static_cast<CameraCatalog*>(CatalogOfImage(key));
  picture.item = picture.catalog ? picture.catalog->FindCameraImage(key) : nullptr;
  picture.key = key;
  return picture.item != nullptr;
}

int32_t CameraCatalogServer::ReadPictureInfo(const Picture& picture) {
  CamPictureInfo info{};
  const int32_t status =
      WithCamera(picture, [&](PhotoDevice& device) { return device.GetPictureInfo(picture.Index(), &info); });
  if (status == kPhotoOk) {
    CameraCatalogImage& item = *picture.item;
    item.fileSize = static_cast<int32_t>(info.fileSize);
    item.protect = static_cast<int32_t>(info.protect);
    item.quality = static_cast<int32_t>(info.quality);
    item.mode = static_cast<int32_t>(info.mode);
    item.time = static_cast<int32_t>(info.time);
    if (item.mode == kModeSequence || IsPanorama(item.mode))
      item.number = static_cast<int32_t>(info.sequenceNumber);
    if (IsPanorama(item.mode))
      item.direction = item.mode - kModePanoramaFirst + 1;
  }
  return status;
}

int32_t CameraCatalogServer::ReadInfoTag(const Picture& picture) {
  CamPictureInfoTag tag{};
  const int32_t status =
      WithCamera(picture, [&](PhotoDevice& device) { return device.GetPictureInfoTag(picture.Index(), &tag); });
  if (status == kPhotoOk)
    picture.item->flash = static_cast<int32_t>(tag.tail[6]);
  else if (status == kTagRefused || status == kTagFailed)
    picture.item->flash = CameraCatalogImage::kFlashUnavailable;
  return status;
}

int32_t CameraCatalogServer::CachedField(ImageKey key, int32_t CameraCatalogImage::*field, int32_t unread,
                                         int32_t* out) {
  Picture picture;
  if (!FindPicture(key, picture))
    return CatalogNotAvailable;
  if (picture.item->*field == unread) {
    if (const int32_t status = ReadPictureInfo(picture); status != kPhotoOk)
      return status;
  }
  if (out)
    *out = picture.item->*field;
  return CatalogOk;
}

CatalogResult CameraCatalogServer::ImageCreationTime(ImageKey key, int32_t* time) {
  return CachedField(key, &CameraCatalogImage::time, CameraCatalogImage::kTimeUnread, time);
}

CatalogResult CameraCatalogServer::ImageFileSize(ImageKey key, int32_t* bytes) {
  return CachedField(key, &CameraCatalogImage::fileSize, CameraCatalogImage::kUnread, bytes);
}

CatalogResult CameraCatalogServer::ImageIsProtected(ImageKey key, bool* out) {
  int32_t protect = 0;
  const int32_t status = CachedField(key, &CameraCatalogImage::protect, CameraCatalogImage::kUnread, &protect);
  if (status == CatalogOk && out)
    *out = protect == 1;
  return status;
}

CatalogResult CameraCatalogServer::ImageFileName(ImageKey key, TextString* out) {
  Picture picture;
  if (!out || !FindPicture(key, picture))
    return CatalogNotAvailable;
  CameraCatalogImage& item = *picture.item;
  if (!item.fileName.empty()) {
    out->Assign(item.fileName.c_str());
    return CatalogOk;
  }
  PhotoDevice* device = ConnectedDevice();
  if (!device) {
    out->Assign("");
    return CatalogNoDevice;
  }
  DeviceAccess access(*this, *device, picture.catalog);
  char name[PhotoDevice::kTextSize] = {};
  const int32_t status =
      access.Selected() != kPhotoOk ? access.Selected() : device->GetPictureFileName(picture.Index(), name);
  if (status == kPhotoBusy || status == -1)
    return status;
  std::optional<std::string> safe;
  if (status == kPhotoOk)
    safe = platform::SafeLeafName(name);
  item.fileName = safe ? *safe : NumberedName(picture.Index());
  // A copy checks the camera's own name before it downloads.
  if (safe)
    picture.catalog->SetPictureName(item, *safe);
  out->Assign(item.fileName.c_str());
  return CatalogOk;
}

CatalogResult CameraCatalogServer::ImageDeleteMultiple(ImageKey* keys, int32_t count) {
  CatalogResult result = count;
  for (int32_t i = 0; keys && i < count; ++i)
    result = ImageDelete(keys[i]);
  return result;
}

CatalogResult CameraCatalogServer::ImageDelete(ImageKey key) {
  Picture picture;
  PhotoDevice* device = ConnectedDevice();
  if (!device)
    return CatalogNoDevice;
  if (!FindPicture(key, picture))
    return CatalogNotAvailable;
  int16_t protect = 0;
  if (WithCamera(picture, [&](PhotoDevice&) { return device->GetPictureProtect(picture.Index(), &protect); }) !=
      kPhotoOk)
    return CatalogNoDevice;
  if (protect) {
    TextString name;
    ImageFileName(key, &name);
    TextString text;
    text.LoadString(kStrProtectedPicture);
    std::string message = text.Text();
    if (const size_t at = message.find("%1"); at != std::string::npos)
      message.replace(at, 2, name.Text());
    platform::ShowMessageBox(message.c_str(), "", platform::kMbOk);
    return CatalogNoDevice;
  }
  if (WithCamera(picture, [&](PhotoDevice&) { return device->ErasePicture(picture.Index()); }) != kPhotoOk)
    return CatalogNoDevice;
  // The host updates its own view: no deleted callback.
  picture.catalog->RemoveImage(key);
  return CatalogOk;
}

CatalogResult CameraCatalogServer::ImageProtect(ImageKey key, int32_t protect) {
  Picture picture;
  if (!ConnectedDevice())
    return CatalogNoDevice;
  if (!FindPicture(key, picture))
    return CatalogNotAvailable;
  const int32_t status = WithCamera(
      picture, [&](PhotoDevice& device) { return device.ProtectPicture(picture.Index(), protect != 0); });
  if (status == kPhotoOk)
    picture.item->protect = protect != 0 ? 1 : 0;
  return status;
}

CatalogResult CameraCatalogServer::ImageSequenceInfo(ImageKey key, int32_t* number) {
  Picture picture;
  if (!FindPicture(key, picture))
    return CatalogNotAvailable;
  CameraCatalogImage& item = *picture.item;
  if (item.mode == CameraCatalogImage::kUnread) {
    const int32_t status = ReadPictureInfo(picture);
    if (item.mode == kModeSequence && number)
      *number = item.number;
    return status;
  }
  if (item.mode != kModeSequence)
    return CatalogNotAvailable;
  if (number)
    *number = item.number;
  return item.number < 0 ? CatalogFailed : CatalogOk;
}

CatalogResult CameraCatalogServer::ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) {
  Picture picture;
  if (!FindPicture(key, picture))
    return CatalogNotAvailable;
  CameraCatalogImage& item = *picture.item;
  if (item.mode == CameraCatalogImage::kUnread) {
    if (const int32_t status = ReadPictureInfo(picture); status != kPhotoOk)
      return status;
  }
  if (!IsPanorama(item.mode))
    return CatalogNotAvailable;
  if (number)
    *number = item.number;
  if (direction)
    *direction = item.direction;
  return CatalogOk;
}

CatalogResult CameraCatalogServer::ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) {
  Picture picture;
  if (!FindPicture(key, picture))
    return CatalogNotAvailable;
  CameraCatalogImage& item = *picture.item;
  if (item.flash == CameraCatalogImage::kUnread)
    ReadInfoTag(picture);
  if (flash)
    *flash = item.flash == 1;
  // The camera does not offer the macro state.
  if (macro)
    *macro = false;
  int32_t status = CatalogOk;
  if (item.quality == CameraCatalogImage::kUnread)
    status = ReadPictureInfo(picture);
  if (quality)
    *quality = static_cast<int16_t>(item.quality);
  return status;
}

int32_t CameraCatalogServer::ImageKeyToImageIndex(ImageKey key) {
  const auto* catalog = static_cast<const CameraCatalog*>(CatalogOfImage(key));
  return catalog ? catalog->IndexOfKey(key) : kNoImageIndex;
}

int32_t CameraCatalogServer::IsConnectionToDataLost() {
  if (PhotoDevice* device = cameraserver::GetPhotoDevice(); device && !device->IsConnected())
    ConnectionToDataLost();
  return CatalogServer::IsConnectionToDataLost();
}

CatalogResult CameraCatalogServer::CatalogIdentificationString(CatalogHandle handle, TextString* out) {
  const Catalog* catalog = FindCatalog(handle);
  if (!catalog || !out)
    return CatalogNotAvailable;
  if (!catalog->Location().empty()) {
    out->Assign(catalog->Location().c_str());
    return CatalogOk;
  }
  PhotoDevice* device = cameraserver::GetPhotoDevice();
  if (!device)
    return CatalogNotAvailable;
  char id[PhotoDevice::kTextSize] = {};
  {
    DeviceAccess access(*this, *device, nullptr);
    device->GetCameraId(id);
  }
  id[PhotoDevice::kTextSize - 1] = '\0';
  out->Assign(id);
  return CatalogOk;
}

CatalogResult CameraCatalogServer::GenerateThumbnails(CatalogHandle handle, int32_t background) {
  Catalog* catalog = FindCatalog(handle);
  if (!catalog)
    return CatalogFailed;
  MakeThumbnails(*catalog, background != 0);
  return CatalogOk;
}

void CameraCatalogServer::SetPhotoDevice(PhotoDevice* device) {
  if (!device)
    SuspendCatalogs();
  cameraserver::StorePhotoDevice(device);
}
