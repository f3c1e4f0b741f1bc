#include "browser/core/CatalogPictureProperties.h"

#include <memory>

#include "browser/core/BrowserStrings.h"
#include "browser/core/ItemPropertyText.h"
#include "browser/core/PictureCatalog.h"
#include "browser/core/PictureFileWrite.h"
#include "editor/core/document/PictureProperties.h"
#include "fileformats/PropertyDates.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/TextString.h"

namespace browser {
namespace {

template <class Setter>
void FillText(PictureCatalog& catalog, ImageKey key, int32_t kind, unsigned formatId, Setter set) {
  TextString text;
  if (CatalogPropertyText(catalog, key, kind, formatId, &text))
    set(text);
}

void FillModes(PictureCatalog& catalog, ImageKey key, PictureProperties& values) {
  bool flash = false, macro = false;
  int16_t quality = -1;
  if (catalog.ImageModeInfo(key, &flash, &macro, &quality) == CatalogOk) {
    values.SetQuality(quality);
    values.SetFlash(flash ? 1 : 0);
    values.SetMacro(macro ? 1 : 0);
  }
  int32_t number = 0, direction = 0;
  if (catalog.ImageSequenceInfo(key, &number) == CatalogOk && number > 0) {
    values.SetPictureMode(2);
    values.SetSequenceNumber(number);
  }
  if (catalog.ImagePanoramaInfo(key, &number, &direction) == CatalogOk && number > 0) {
    values.SetPictureMode(3);
    values.SetPanoramaDirection(direction);
    values.SetSequenceNumber(number);
  }
}

}  // namespace

PropertiesShown FillCatalogPictureProperties(PictureCatalog& catalog, ImageKey key, bool diskFile,
                                             PictureProperties& values) {
  values.SetDialogValue(diskFile ? 1 : 0);
  values.SetThumbnail(catalog.ThumbnailImage(key, true));
  FillText(catalog, key, kPropertyFileName, 0, [&](const TextString& t) { values.SetFileNameText(t); });
  FillText(catalog, key, kPropertySizeKb, kStringSizeKbFormat, [&](const TextString& t) { values.SetFileSizeText(t); });
  FillText(catalog, key, kPropertyFileType, 0, [&](const TextString& t) { values.SetFormatText(t); });
  FillText(catalog, key, kPropertyColorDepth, 0, [&](const TextString& t) { values.SetColorDepthText(t); });
  FillText(catalog, key, kPropertyPixelSize, kStringPixelSizeFormat,
           [&](const TextString& t) { values.SetPixelSizeText(t); });
  FillText(catalog, key, kPropertyFileDate, 0, [&](const TextString& t) { values.SetFileDateText(t); });
  FillText(catalog, key, kPropertyDateTaken, 0,
           [&](const TextString& t) { values.SetDateTakenText(FormatTagDateTime(t.Text())); });
  FillModes(catalog, key, values);
  values.SetCommentText(TextString(""));
  FillText(catalog, key, kPropertyUserComment, 0, [&](const TextString& t) { values.SetCommentText(t); });

  PropertiesShown shown;
  if (!diskFile) {
    bool isProtected = false;
    if (catalog.ImageIsProtected(key, &isProtected) == CatalogOk)
      values.SetProtectedFlag(isProtected ? 1 : 0);
    shown.showProtect = true;
    return shown;
  }
  auto* file = static_cast<SDXImageDocFile*>(catalog.ImageDocFile(key));
  if (file)
    values.SetLocationText(TextString(PicturePath(*file).c_str()));
  FillText(catalog, key, kPropertyCameraId, 0, [&](const TextString& t) { values.SetCameraIdText(t); });
  FillText(catalog, key, kPropertyMaker, 0, [&](const TextString& t) { values.SetManufacturerText(t); });
  shown.commentReadOnly = !file || !IsCommentEditable(*file);
  return shown;
}

ModeLine PictureModeLine(const PictureProperties& values) {
  ModeLine line;
  switch (values.Quality()) {
    case 1:
    case 8050:
      line.icons.push_back(kIconStandardQuality);
      break;
    case 2:
    case 8051:
      line.icons.push_back(kIconHighQuality);
      break;
    case 3:
    case 8052:
    case 8053:
      line.icons.push_back(kIconFineQuality);
      break;
    default:
      break;
  }
  if (values.Flash() == 1)
    line.icons.push_back(kIconFlash);
  if (values.Macro() == 1)
    line.icons.push_back(kIconMacro);
  static constexpr int32_t kPanoramaIcons[] = {kIconPanoramaUp, kIconPanoramaDown, kIconPanoramaLeft,
                                               kIconPanoramaRight};
  if (values.PictureMode() == 2) {
    line.icons.push_back(kIconSequence);
    line.number = values.SequenceNumber();
  } else if (values.PictureMode() == 3) {
    const int32_t direction = values.PanoramaDirection();
    if (direction >= 1 && direction <= 4)
      line.icons.push_back(kPanoramaIcons[direction - 1]);
    line.number = values.SequenceNumber();
  }
  return line;
}

bool IsCommentEditable(SDXImageDocFile& file) {
  // Only the JPEG objects rewrite a comment in the file; others would keep
  // the edit in memory alone.
  const FileFormatId format = file.GetFormatId();
  if (format != kFileFormatJpeg && format != kFileFormatExifJpeg)
    return false;
  const TagEntry* comment = file.GetProperty(kPropUserComment);
  uint32_t position = 0, length = 0;
  if (comment)
    comment->GetRawSpan(position, length);
  return position != 0 && length != 0;
}

std::string CutComment(const std::string& text, size_t limit) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == limit)
      return text.substr(0, i);
  }
  return text;
}

bool IsCommentChanged(const std::string& old, const std::string& edited) {
  return TextString(old.c_str()).Compare(edited.c_str(), true) != 0;
}

bool WriteCatalogComment(PictureCatalog& catalog, ImageKey key, const std::string& comment) {
  // The file as it is now: the comment's place and old text are read again.
  const auto* lent = static_cast<SDXImageDocFile*>(catalog.ImageDocFile(key));
  const std::string path = lent ? PicturePath(*lent) : std::string();
  const std::unique_ptr<SDXImageDocFile> file = path.empty() ? nullptr : OpenPictureFile(path);
  if (!file || !IsCommentEditable(*file))
    return false;
  const std::string text = CutComment(comment);
  return file->SetProperty(kPropUserComment, kTagAscii, static_cast<uint32_t>(text.size() + 1), text.c_str(), 0) ==
         0;
}

}  // namespace browser
