// The picture information the disk server reads from a picture's properties
// and its file: ImageProperty and the mode, panorama and sequence answers.

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>

#include "diskserver/DiskCatalogServer.h"
#include "diskserver/DiskServerStrings.h"
#include "diskserver/framework/PropertyFormat.h"
#include "fileformats/PictureModeValues.h"
#include "fileformats/PropertyDates.h"
#include "fileformats/PropertyKey.h"
#include "fileformats/PropertyText.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/TextString.h"
#include "platform/File.h"

namespace {

constexpr int kCommentReach = 20;  // a comment's first character must lie within

bool ShortProperty(SDXImageDocFile& picture, PropertyKey key, uint16_t& value) {
  const TagEntry* entry = picture.GetProperty(key);
  return entry && entry->GetShort(value) == kTagOk;
}

void AppendWord(std::string& text, unsigned id) {
  TextString word;
  word.LoadString(id);
  if (!text.empty())
    text += ' ';
  text += word.Text();
}

unsigned FileTypeText(FileFormatId id) {
  switch (id) {
    case kFileFormatTiff:
      return kStrTiff;
    case kFileFormatPict:
    case kFileFormatBmp:
      return kStrWindowsBitmap;
    case kFileFormatJpeg:
    case kFileFormatJfifTemplate:
      return kStrJpeg;
    case kFileFormatExifJpeg:
      return kStrExifJpeg;
    case kFileFormatExifTiff:
      return kStrExifTiff;
    default:
      return 0;
  }
}

unsigned ColorDepthText(int32_t kind) {
  switch (kind) {
    case 0:
      return kStrBlackWhite;
    case 2:
      return kStrGrey256;
    case 3:
      return kStrIndex256;
    case 6:
      return kStrColors16;
    default:
      return kStrColors16M;
  }
}

// Flash, macro and (for the mode text) the drive mode, joined by blanks.
std::string ModeText(SDXImageDocFile& picture, int32_t kind) {
  std::string text;
  uint16_t value = 0;
  if (kind != kPropertyMacroOnly && ShortProperty(picture, kPropFlash, value))
    AppendWord(text, value == 1 ? kStrFlashOn : kStrOff);
  if (kind != kPropertyFlashOnly && ShortProperty(picture, kPropMakerMacro, value))
    AppendWord(text, value == 1 ? kStrMacroOn : kStrOff);
  uint32_t mode[3];
  if (kind == kPropertyModeText && ReadPictureMode(picture, mode)) {
    const unsigned word = mode[0] == kDriveBurst        ? unsigned{kStrBurst}
                          : mode[0] == kDriveContinuous ? unsigned{kStrContinuous}
                          : mode[0] == kDrivePanorama   ? unsigned{kStrPanorama}
                                                        : 0u;
    if (word)
      AppendWord(text, word);
    else if (!text.empty())
      text += ' ';
    if (mode[0] == kDriveContinuous || mode[0] == kDrivePanorama)
      text += "[" + std::to_string(mode[1]) + "]";
  }
  return text;
}

// The comment from its first non-blank character, empty when that lies past
// the first 20.
std::string CommentText(const TagEntry& entry) {
  TextString display;
  FormatTagDisplayText(entry, display);
  const std::string text = display.Text();
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos || first >= kCommentReach ? std::string() : text.substr(first);
}

}  // namespace

CatalogResult DiskCatalogServer::ImageProperty(ImageKey key, int32_t kind, TextString* out, TextString* format) {
  SDXImageDocFile* picture = PictureOfImage(key);
  std::string path;
  if (!picture || !out || !PathOfImage(key, path))
    return CatalogNotAvailable;
  const TextString noFormat;
  const TextString& formatText = format ? *format : noFormat;
  std::string text;
  bool produced = false;
  switch (kind) {
    case kPropertyFileName:
      return ImageFileName(key, out);
    case kPropertyFullPath:
      out->Assign(path.c_str());
      return CatalogOk;
    case kPropertyFolder:
      out->Assign(PathName(path.c_str()).Directory(false));
      return CatalogOk;
    case kPropertyFileType:
      if (const unsigned id = FileTypeText(picture->GetFormatId()))
        return out->LoadString(id) ? CatalogOk : CatalogNotAvailable;
      return CatalogNotAvailable;
    case kPropertyColorDepth:
      return out->LoadString(ColorDepthText(picture->GetColorKind())) ? CatalogOk : CatalogNotAvailable;
    case kPropertyPixelSize:
      return FormatIntegers(*out, formatText, picture->GetWidth(), picture->GetHeight()) ? CatalogOk
                                                                                           : CatalogNotAvailable;
    case kPropertySizeKb: {
      platform::FileInfo info;
      if (!platform::GetFileInfo(path, info))
        return CatalogNotAvailable;
      const int64_t kilobytes = (info.size + 1023) / 1024;
      return FormatIntegers(*out, formatText, static_cast<int>(std::min<int64_t>(kilobytes, INT32_MAX)))
                 ? CatalogOk
                 : CatalogNotAvailable;
    }
    case kPropertyFileDate: {
      platform::FileInfo info;
      std::tm local{};
      if (!platform::GetFileInfo(path, info))
        return CatalogNotAvailable;
      const time_t when = static_cast<time_t>(info.modified);
      if (!localtime_r(&when, &local))
        return CatalogNotAvailable;
      char buffer[kLocaleTextSize];
      out->Assign(FormatLocaleDate(buffer, sizeof buffer, local, kLocaleShortDate));
      return CatalogOk;
    }
    case kPropertyDateTaken:
    case kPropertyCameraId:
    case kPropertyMaker: {
      const PropertyKey property = kind == kPropertyDateTaken ? kPropCaptureDate
                                   : kind == kPropertyCameraId ? kPropMakerCameraId
                                                               : kPropMake;
      const TagEntry* entry = picture->GetProperty(property);
      if (!entry)
        return CatalogNotAvailable;
      FormatTagDisplayText(*entry, *out);
      return CatalogOk;
    }
    case kPropertyModeText:
    case kPropertyFlashOnly:
    case kPropertyMacroOnly:
      text = ModeText(*picture, kind);
      produced = !text.empty();
      break;
    case kPropertyUserComment: {
      const TagEntry* entry = picture->GetProperty(kPropUserComment);
      if (!entry)
        return CatalogNotAvailable;
      text = CommentText(*entry);
      produced = true;
      break;
    }
    case kPropertyPanoramaNumber:
    case kPropertySequenceNumber: {
      uint32_t mode[3];
      const bool wanted = ReadPictureMode(*picture, mode) &&
                          (kind == kPropertyPanoramaNumber ? mode[0] == kDrivePanorama
                                                           : mode[0] == kDriveBurst || mode[0] == kDriveContinuous);
      return wanted && FormatIntegers(*out, formatText, static_cast<int>(mode[1])) ? CatalogOk
                                                                                    : CatalogNotAvailable;
    }
    case kPropertyQuality: {
      uint16_t quality = 0;
      if (!ShortProperty(*picture, kPropMakerQuality, quality) || quality < 1 || quality > 3)
        return CatalogNotAvailable;
      return out->LoadString(kStrQualitySq + quality - 1u) ? CatalogOk : CatalogNotAvailable;
    }
    default:
      return CatalogNotAvailable;
  }
  if (!produced)
    return CatalogNotAvailable;
  out->Assign(text.c_str());
  return CatalogOk;
}

CatalogResult DiskCatalogServer::ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) {
  SDXImageDocFile* picture = PictureOfImage(key);
  if (!picture)
    return CatalogNotAvailable;
  CatalogResult result = CatalogNotAvailable;
  // Each property present makes the answer 0 unless its value does not read.
  const auto take = [&](PropertyKey property, const auto& store) {
    const TagEntry* entry = picture->GetProperty(property);
    if (!entry)
      return;
    uint16_t value = 0;
    if (entry->GetShort(value) != kTagOk) {
      result = CatalogNotAvailable;
      return;
    }
    result = CatalogOk;
    store(value);
  };
  take(kPropFlash, [&](uint16_t v) { if (flash) *flash = v == 1; });
  take(kPropMakerMacro, [&](uint16_t v) { if (macro) *macro = v == 1; });
  take(kPropMakerQuality, [&](uint16_t v) { if (quality) *quality = static_cast<int16_t>(v); });
  return result;
}

CatalogResult DiskCatalogServer::ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) {
  SDXImageDocFile* picture = PictureOfImage(key);
  uint32_t mode[3];
  if (!picture || !ReadPictureMode(*picture, mode) || mode[0] != kDrivePanorama)
    return CatalogNotAvailable;
  if (number)
    *number = static_cast<int32_t>(mode[1]);
  if (direction)
    *direction = static_cast<int32_t>(mode[2]);
  return CatalogOk;
}

CatalogResult DiskCatalogServer::ImageSequenceInfo(ImageKey key, int32_t* number) {
  SDXImageDocFile* picture = PictureOfImage(key);
  uint32_t mode[3];
  if (!picture || !ReadPictureMode(*picture, mode) || (mode[0] != kDriveBurst && mode[0] != kDriveContinuous))
    return CatalogNotAvailable;
  if (number)
    *number = static_cast<int32_t>(mode[1]);
  return CatalogOk;
}
