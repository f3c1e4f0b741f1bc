// The picture records the camera plug-in reads: information, tag, time,
// protection and the macro state, and protecting a picture.

#include "cameradevice/PhotoDevice.h"
#include "camlink/Snaplink32.h"

// The index counts from 0 and the camera from 1, so index 0 asks for picture 1.
int32_t PhotoDevice::GetPictureInfo(int32_t index, CamPictureInfo* info) {
  return Drive(true, [&] {
    return Has(camlink::kFeaturePictureRecords) ? Cam_get_picture_info(index + 1, info) : kPhotoNotSupported;
  });
}

int32_t PhotoDevice::GetPictureInfoTag(int32_t index, CamPictureInfoTag* tag) {
  return Drive(true, [&] {
    return Has(camlink::kFeaturePictureRecords) ? Cam_get_picture_info_tag(index + 1, tag) : kPhotoNotSupported;
  });
}

int32_t PhotoDevice::GetPictureTime(int32_t index, int32_t* seconds) {
  CamPictureInfo info{};
  const int32_t status = GetPictureInfo(index, &info);
  // On failure *seconds keeps the caller's value.
  if (status == kPhotoOk)
    *seconds = static_cast<int32_t>(info.time);
  return status;
}

int32_t PhotoDevice::GetPictureProtect(int32_t index, int16_t* state) {
  if (!IsConnected())
    return kPhotoOk;
  CamPictureInfo info{};
  const int32_t status = GetPictureInfo(index, &info);
  // A refusal is reported as success with the picture unprotected; another failure goes back with
  // its status and *state unwritten.
  if (status == kCamRefusedForNow) {  // the camera keeps no record of it
    *state = 0;
    return kPhotoOk;
  }
  // Keeps the low 16 bits alone: 0x10001 gives 1.
  if (status == kPhotoOk)
    *state = static_cast<int16_t>(info.protect & 0xFFFF);
  return status;
}

int32_t PhotoDevice::GetMacroMode(int32_t, int32_t*) { return kPhotoNotSupported; }

// Unlike the record reads above, this asks the camera without testing kFeaturePictureRecords
// first.
int32_t PhotoDevice::ProtectPicture(int32_t index, bool on) {
  return Drive(true, [&] { return Cam_protect_picture(on ? 1 : 0, index + 1); });
}
