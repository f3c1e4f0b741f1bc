#include "browser/core/ItemPropertyText.h"

#include "browser/core/BrowserStrings.h"
#include "browser/core/PictureCatalog.h"
#include "browser/core/TableColumns.h"
#include "fileformats/PropertyDates.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/TextString.h"

namespace browser {

namespace {

bool Contains(TextString& text, const char* part) {
  int position = 0;
  return text.Find(TextString(part), &position, true) == 1;
}

bool FileTypeText(PictureCatalog& pictures, ImageKey key, TextString* out) {
  if (!CatalogPropertyText(pictures, key, kPropertyFileType, 0, out))
    return false;
  if (Contains(*out, ".TIF"))
    out->LoadString(kStringTiff);
  else if (Contains(*out, ".JPG"))
    out->LoadString(kStringJpeg);
  return true;
}

bool CreatedText(PictureCatalog& pictures, ImageKey key, TextString* out) {
  if (!CatalogPropertyText(pictures, key, kPropertyDateTaken, 0, out))
    return false;
  *out = FormatTagDateTime(out->Text());
  return true;
}

bool FolderText(PictureCatalog& pictures, ImageKey key, TextString* out) {
  TextString path;
  if (!pictures.ImagePath(key, &path))
    return false;
  out->Assign(PathName(path).Directory(false));
  return true;
}

bool ProtectionText(PictureCatalog& pictures, ImageKey key, TextString* out) {
  bool isProtected = false;
  if (pictures.ImageIsProtected(key, &isProtected) != CatalogOk)
    return false;
  out->LoadString(isProtected ? kStringOn : kStringOff);
  return true;
}

}  // namespace

bool CatalogPropertyText(PictureCatalog& pictures, ImageKey key, int32_t kind, unsigned formatId, TextString* out) {
  TextString format;
  if (formatId != 0)
    format.LoadString(formatId);
  return pictures.ImageProperty(key, static_cast<ImagePropertyKind>(kind), out, &format) == CatalogOk;
}

bool ItemPropertyText(PictureCatalog& pictures, int32_t kind, ImageKey key, TextString* out) {
  out->Assign("");
  switch (kind) {
    case kPropertyFileType:
      return FileTypeText(pictures, key, out);
    case kPropertyColorDepth:
    case kPropertyFileDate:
    case kPropertyCameraId:
    case kPropertyMaker:
    case kPropertyUserComment:
    case kPropertyFileName:
    case kPropertyFlashOnly:
    case kPropertyMacroOnly:
    case kPropertyQuality:
      return CatalogPropertyText(pictures, key, kind, 0, out);
    case kPropertyPixelSize:
      return CatalogPropertyText(pictures, key, kind, kStringPixelSizeFormat, out);
    case kPropertySizeKb:
      return CatalogPropertyText(pictures, key, kind, kStringSizeKbFormat, out);
    case kPropertyDateTaken:
      return CreatedText(pictures, key, out);
    case kPropertyPanoramaNumber:
    case kPropertySequenceNumber:
      return CatalogPropertyText(pictures, key, kind, kStringNumberFormat, out);
    case kPropertyFolder:
      return FolderText(pictures, key, out);
    case kColumnProtection:
      return ProtectionText(pictures, key, out);
    default:
      return false;
  }
}

}  // namespace browser
