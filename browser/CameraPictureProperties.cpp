#include "browser/CameraPictureProperties.h"

#include "browser/core/BrowserStrings.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "editor/core/document/PictureProperties.h"
#include "fileformats/PropertyDates.h"
#include "platform/module/ModuleStrings.h"

namespace browser {
namespace {

// The property's text, with the format of `formatId` when there is one.
bool PropertyText(ImageKey key, ImagePropertyKind kind, TextString& text, unsigned formatId = 0) {
  TextString format(formatId ? BrowserString(formatId) : "");
  return SDCS_ImageProperty(key, kind, &text, &format) == CatalogOk;
}

}  // namespace

void FillImageDocumentProperties(PictureProperties* properties, ImageKey key) {
  if (!properties)
    return;
  properties->SetDialogValue(0);
  properties->SetThumbnail(SDCS_ThumbnailImage(key, 1));
  struct TextValue {
    ImagePropertyKind kind;
    unsigned formatId;
    void (PictureProperties::*set)(const TextString&);
  };
  static constexpr TextValue kTexts[] = {
      {kPropertyFileName, 0, &PictureProperties::SetFileNameText},
      {kPropertySizeKb, kStringSizeKbFormat, &PictureProperties::SetFileSizeText},
      {kPropertyFileType, 0, &PictureProperties::SetFormatText},
      {kPropertyColorDepth, 0, &PictureProperties::SetColorDepthText},
      {kPropertyPixelSize, kStringPixelSizeFormat, &PictureProperties::SetPixelSizeText},
      {kPropertyFileDate, 0, &PictureProperties::SetFileDateText},
  };
  for (const TextValue& value : kTexts) {
    TextString text;
    if (PropertyText(key, value.kind, text, value.formatId))
      (properties->*value.set)(text);
  }
  if (TextString taken; PropertyText(key, kPropertyDateTaken, taken))
    properties->SetDateTakenText(FormatTagDateTime(taken.Text()));

  bool flash = false, macro = false;
  int16_t quality = 0;
  if (SDCS_ImageModeInfo(key, &flash, &macro, &quality) == CatalogOk) {
    properties->SetQuality(quality);
    properties->SetFlash(flash);
    properties->SetMacro(macro);
  }
  int32_t number = 0, direction = 0;
  if (SDCS_ImageSequenceInfo(key, &number) == CatalogOk && number > 0) {
    properties->SetPictureMode(2);
    properties->SetSequenceNumber(number);
  }
  if (SDCS_ImagePanoramaInfo(key, &number, &direction) == CatalogOk && number > 0) {
    properties->SetPictureMode(3);
    properties->SetPanoramaDirection(direction);
    properties->SetSequenceNumber(number);
  }
  TextString comment;
  if (!PropertyText(key, kPropertyUserComment, comment))
    comment.Assign("");
  properties->SetCommentText(comment);
  // The comment of a camera picture is shown read-only.
  properties->SetCameraMarker(1);
  bool isProtected = false;
  if (SDCS_ImageIsProtected(key, &isProtected) == CatalogOk)
    properties->SetProtectedFlag(isProtected ? 1 : 0);
}

}  // namespace browser
