#include "shell/OpenedPictureProperties.h"

#include <ctime>

#include "editor/core/document/PictureProperties.h"
#include "fileformats/ImageError.h"
#include "fileformats/PictureModeValues.h"
#include "fileformats/PropertyDates.h"
#include "fileformats/PropertyKey.h"
#include "fileformats/PropertyText.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "browser/core/BrowserStrings.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/TextString.h"
#include "platform/File.h"
#include "shell/PropertyTexts.h"
#include "shell/ShellStrings.h"

namespace shell {

namespace {

unsigned FormatTextId(SDXImageDocFile& file, uint32_t origin) {
  if (origin == kOriginExif)
    return kStringExifJpeg;
  switch (file.GetFormatId()) {
    case kFileFormatExifJpeg:
      return kStringExifJpeg;
    case kFileFormatJpeg:
      // A JPEG whose properties came from an Exif block says it is Exif.
      return origin == kOriginMakerNote ? kStringExifJpeg : browser::kStringJpeg;
    case kFileFormatTiff:
      return browser::kStringTiff;
    case kFileFormatExifTiff:
      return kStringExifTiff;
    default:
      return kStringWindowsBitmap;
  }
}

unsigned ColorDepthTextId(int32_t kind) {
  switch (kind) {
    case 0:
      return kStringBlackWhite;
    case 2:
      return kStringGrey256;
    case 3:
      return kStringIndex256;
    case 6:
      return kStringColors16;
    default:
      return kStringColors16M;
  }
}

TextString Loaded(unsigned id) {
  TextString text;
  text.LoadString(id);
  return text;
}

// The value's low 16 bits, from a SHORT or a LONG entry.
bool LowWord(SDXImageDocFile& file, PropertyKey key, int32_t& value) {
  const TagEntry* entry = file.GetProperty(key);
  if (!entry)
    return false;
  uint16_t word = 0;
  if (entry->GetShort(word) == kTagOk) {
    value = word;
    return true;
  }
  uint32_t longValue = 0;
  if (entry->GetLong(longValue) != kTagOk)
    return false;
  value = static_cast<int32_t>(longValue & 0xFFFF);
  return true;
}

bool DisplayText(SDXImageDocFile& file, PropertyKey key, TextString& text) {
  const TagEntry* entry = file.GetProperty(key);
  if (!entry)
    return false;
  FormatTagDisplayText(*entry, text);
  return true;
}

void FillPropertySetValues(SDXImageDocFile& file, PictureProperties& values) {
  TextString text;
  if (DisplayText(file, kPropCaptureDate, text))
    values.SetDateTakenText(FormatTagDateTime(text.Text()));
  int32_t word = 0;
  if (LowWord(file, kPropMakerQuality, word))
    values.SetQuality(word);
  if (LowWord(file, kPropFlash, word))
    values.SetFlash(word);
  if (LowWord(file, kPropMakerMacro, word))
    values.SetMacro(word);
  uint32_t mode[3];
  if (ReadPictureMode(file, mode)) {
    values.SetPictureMode(static_cast<int32_t>(mode[0]));
    values.SetPanoramaDirection(mode[0] == kDrivePanorama ? static_cast<int32_t>(mode[2]) : 0);
    values.SetSequenceNumber(static_cast<int32_t>(mode[1]));
  }
  if (DisplayText(file, kPropMakerCameraId, text))
    values.SetCameraIdText(text);
  if (DisplayText(file, kPropMake, text))
    values.SetManufacturerText(text);
  if (DisplayText(file, kPropUserComment, text)) {
    const std::string comment = CommentText(text.Text());
    if (!comment.empty())
      values.SetCommentText(TextString(comment.c_str()));
  }
  values.SetCameraMarker(0);
}

}  // namespace

void FillOpenedPictureProperties(SDXImageDocFile& file, const std::string& path, PictureProperties& values) {
  values.SetFileNameText(TextString(PathName(path.c_str()).FileName()));
  platform::FileInfo info;
  const bool onDisk = platform::GetFileInfo(path, info);
  if (onDisk) {
    TextString size;
    size.FormatId(browser::kStringSizeKbFormat, static_cast<int>((info.size + 1023) / 1024));
    values.SetFileSizeText(size);
  }
  const TagList* properties = file.GetPropertySet();
  if (properties) {
    values.SetFormatText(Loaded(FormatTextId(file, properties->GetOrigin())));
    FillPropertySetValues(file, values);
  }
  values.SetColorDepthText(Loaded(ColorDepthTextId(file.GetColorKind())));
  TextString pixels;
  pixels.FormatId(browser::kStringPixelSizeFormat, static_cast<int>(file.GetWidth()), static_cast<int>(file.GetHeight()));
  values.SetPixelSizeText(pixels);
  std::tm local{};
  const time_t when = static_cast<time_t>(info.modified);
  if (onDisk && localtime_r(&when, &local)) {
    char buffer[kLocaleTextSize];
    values.SetFileDateText(TextString(FormatLocaleDate(buffer, sizeof buffer, local, kLocaleShortDate)));
  }
  values.SetLocationText(TextString(path.c_str()));
  values.SetProtectedFlag(0);
}

}  // namespace shell
