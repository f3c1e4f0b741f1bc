#include "browser/DiskPictureProperties.h"

#include "browser/core/BrowserStrings.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "editor/core/document/PictureProperties.h"
#include "fileformats/PropertyDates.h"
#include "imagecore/base/TextString.h"

namespace browser {

namespace {

enum PictureMode : int32_t { kSinglePicture = 0, kSequencePicture = 2, kPanoramaPicture = 3 };

// Sets the property's text through `set` when the manager gives it.
template <typename Setter>
void SetProperty(ImageKey key, ImagePropertyKind kind, unsigned formatId, Setter set) {
  TextString text, format;
  if (formatId != 0)
    format.LoadString(formatId);
  if (SDCS_ImageProperty(key, kind, &text, &format) == CatalogOk)
    set(text);
}

}  // namespace

void FillDiskPictureProperties(ImageKey key, const std::string& path, PictureProperties& properties) {
  properties.SetDialogValue(1);
  properties.SetThumbnail(SDCS_ThumbnailImage(key, 1));
  SetProperty(key, kPropertyFileName, 0, [&](const TextString& t) { properties.SetFileNameText(t); });
  SetProperty(key, kPropertySizeKb, kStringSizeKbFormat, [&](const TextString& t) { properties.SetFileSizeText(t); });
  SetProperty(key, kPropertyFileType, 0, [&](const TextString& t) { properties.SetFormatText(t); });
  SetProperty(key, kPropertyColorDepth, 0, [&](const TextString& t) { properties.SetColorDepthText(t); });
  SetProperty(key, kPropertyPixelSize, kStringPixelSizeFormat,
              [&](const TextString& t) { properties.SetPixelSizeText(t); });
  SetProperty(key, kPropertyFileDate, 0, [&](const TextString& t) { properties.SetFileDateText(t); });
  SetProperty(key, kPropertyDateTaken, 0,
              [&](const TextString& t) { properties.SetDateTakenText(FormatTagDateTime(t.Text())); });

  bool flash = false;
  bool macro = false;
  int16_t quality = -1;
  SDCS_ImageModeInfo(key, &flash, &macro, &quality);
  properties.SetQuality(quality);
  properties.SetFlash(flash);
  properties.SetMacro(macro);

  // A panorama picture's series wins over a sequence's.
  properties.SetPictureMode(kSinglePicture);
  int32_t number = 0;
  if (SDCS_ImageSequenceInfo(key, &number) == CatalogOk && number > 0) {
    properties.SetPictureMode(kSequencePicture);
    properties.SetSequenceNumber(number);
  }
  int32_t direction = 0;
  number = 0;
  if (SDCS_ImagePanoramaInfo(key, &number, &direction) == CatalogOk && number > 0) {
    properties.SetPictureMode(kPanoramaPicture);
    properties.SetPanoramaDirection(direction);
    properties.SetSequenceNumber(number);
  }

  SetProperty(key, kPropertyCameraId, 0, [&](const TextString& t) { properties.SetCameraIdText(t); });
  SetProperty(key, kPropertyMaker, 0, [&](const TextString& t) { properties.SetManufacturerText(t); });
  TextString comment;
  SetProperty(key, kPropertyUserComment, 0, [&](const TextString& t) { comment = t; });
  properties.SetCommentText(comment);
  properties.SetCameraMarker(0);
  if (!path.empty())
    properties.SetLocationText(TextString(path.c_str()));
}

}  // namespace browser
