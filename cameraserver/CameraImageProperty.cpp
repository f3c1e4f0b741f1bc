// The texts the camera server gives for a picture's properties, from the
// information read from the camera once and kept in the picture's item.

#include <cstdio>
#include <ctime>

#include "cameradevice/PhotoDevice.h"
#include "camlink/CamModels.h"
#include "cameraserver/CameraCatalogServer.h"
#include "cameraserver/CameraServerPicture.h"
#include "cameraserver/CameraServerStrings.h"
#include "cameraserver/PhotoDeviceAccess.h"
#include "diskserver/framework/PropertyFormat.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/TextString.h"

namespace {

constexpr int32_t kModeSequence = 256;

bool IsPanorama(int32_t mode) { return mode >= 4097 && mode <= 4100; }

unsigned QualityText(int32_t quality) {
  switch (quality) {
    case 1: return kStrCameraQualitySq;
    case 2: return kStrCameraQualityHq;
    case 3: return kStrCameraQualityShqFine;
    case 4: return kStrCameraQualityTiff;
    case 5: return kStrCameraQualityShq;
    case 17: return kStrCameraQualityEconomy;
    case 18: return kStrCameraQualityStandard;
    default: return 0;
  }
}

unsigned FlashText(int32_t flash) {
  switch (flash) {
    case 0: return kStrCameraFlashOff;
    case 1: return kStrCameraFlashOn;
    default: return 0;
  }
}

unsigned MacroText(int32_t macro) {
  switch (macro) {
    case 0: return kStrCameraMacroOff;
    case 1: return kStrCameraMacroOn;
    default: return 0;
  }
}

// Appends the string-table text of `id` (none for 0); false when none.
bool AppendText(std::string& text, unsigned id) {
  if (id == 0)
    return false;
  TextString word;
  word.LoadString(id);
  text += word.Text();
  return true;
}

}  // namespace

CatalogResult CameraCatalogServer::ImageProperty(ImageKey key, int32_t kind, TextString* out, TextString* format) {
  PhotoDevice* device = cameraserver::GetPhotoDevice();
  if (!device)
    return CatalogNoDevice;
  if (!device->IsConnected()) {
    ConnectionToDataLost();
    return CatalogFailed;
  }
  Picture picture;
  if (!out || !FindPicture(key, picture))
    return CatalogNotAvailable;
  const CatalogResult result = PropertyText(picture, kind, *out, format);
  if (!device->IsConnected())
    ConnectionToDataLost();
  return result;
}

std::string CameraCatalogServer::ExtensionOf(ImageKey key) {
  TextString name;
  ImageFileName(key, &name);
  const std::string extension = PathName(name.Text()).Extension();
  return extension.empty() ? ".JPG" : extension;
}

CatalogResult CameraCatalogServer::CameraText(const Picture& picture, std::string CameraCatalogImage::*field,
                                              bool maker, TextString& out) {
  std::string& cached = picture.item->*field;
  if (cached.empty()) {
    char text[PhotoDevice::kTextSize] = {};
    const int32_t status =
        WithCamera(picture, [&](PhotoDevice& device) { return maker ? device.GetMaker(text) : device.GetCameraId(text); });
    text[PhotoDevice::kTextSize - 1] = '\0';
    if (status != kPhotoOk || text[0] == '\0')
      return CatalogFailed;
    cached = text;
  }
  out.Assign(cached.c_str());
  return CatalogOk;
}

CatalogResult CameraCatalogServer::PropertyText(const Picture& picture, int32_t kind, TextString& out,
                                                const TextString* format) {
  CameraCatalogImage& item = *picture.item;
  const auto readInfo = [&](int32_t field, int32_t unread) {
    return field != unread || ReadPictureInfo(picture) == kPhotoOk;
  };
  const TextString plain("%d");
  const TextString& numberFormat = format ? *format : plain;
  std::string text;
  switch (kind) {
    case kPropertyFileType: {
      const std::string extension = ExtensionOf(picture.key);
      unsigned id = 0;
      if (TextString(extension.c_str()).Compare(".TIF", true) == 0)
        id = kStrCameraExifTiff;
      else if (TextString(extension.c_str()).Compare(".JPG", true) == 0)
        id = camlink::CameraHas(cameraserver::GetPhotoDevice()->GetCameraType(), camlink::kFeatureExifPictures)
                 ? kStrCameraExifJpeg
                 : kStrCameraJpeg;
      if (!AppendText(text, id))
        return CatalogFailed;
      break;
    }
    case kPropertySizeKb:
      if (!readInfo(item.fileSize, CameraCatalogImage::kUnread) ||
          !FormatIntegers(out, numberFormat, (item.fileSize + 1023) / 1024))
        return CatalogFailed;
      return CatalogOk;
    case kPropertyDateTaken: {
      if (!readInfo(item.time, CameraCatalogImage::kTimeUnread) || item.time <= 0)
        return CatalogFailed;
      // The camera's clock value is local time: broken down as it stands.
      const time_t seconds = item.time;
      tm parts{};
      char date[64] = "";
      if (gmtime_r(&seconds, &parts))
        std::snprintf(date, sizeof date, "%04d:%02d:%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                      parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
      out.Assign(date);
      return CatalogOk;
    }
    case kPropertyModeText: {
      if (item.flash == CameraCatalogImage::kUnread)
        ReadInfoTag(picture);
      const bool flash = AppendText(text, FlashText(item.flash));
      const bool macro = AppendText(text, MacroText(item.macro));
      if (!flash && !macro)
        return CatalogFailed;
      break;
    }
    case kPropertyCameraId:
      return CameraText(picture, &CameraCatalogImage::cameraId, false, out);
    case kPropertyMaker:
      return CameraText(picture, &CameraCatalogImage::maker, true, out);
    case kPropertyFileName:
      return ImageFileName(picture.key, &out);
    case kPropertyPanoramaNumber:
      if (!readInfo(item.mode, CameraCatalogImage::kUnread) || !IsPanorama(item.mode) ||
          !FormatIntegers(out, numberFormat, item.number))
        return CatalogFailed;
      return CatalogOk;
    case kPropertySequenceNumber:
      if (!readInfo(item.mode, CameraCatalogImage::kUnread) || item.mode != kModeSequence ||
          !FormatIntegers(out, numberFormat, item.number))
        return CatalogFailed;
      return CatalogOk;
    case kPropertyFlashOnly:
      if (item.flash == CameraCatalogImage::kUnread)
        ReadInfoTag(picture);
      if (!AppendText(text, FlashText(item.flash)))
        return CatalogFailed;
      break;
    case kPropertyMacroOnly:
      if (!AppendText(text, MacroText(item.macro)))
        return CatalogFailed;
      break;
    case kPropertyQuality:
      if (!readInfo(item.quality, CameraCatalogImage::kUnread) || !AppendText(text, QualityText(item.quality)))
        return CatalogFailed;
      break;
    case kPropertyExtension:
      text = ExtensionOf(picture.key);
      break;
    default:
      return CatalogFailed;
  }
  out.Assign(text.c_str());
  return CatalogOk;
}
