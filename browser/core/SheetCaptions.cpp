#include "browser/core/SheetCaptions.h"

#include "browser/core/PictureCatalog.h"
#include "fileformats/PropertyDates.h"
#include "fileformats/SDXDocumentFile.h"
#include "imagecore/base/PathName.h"

namespace browser {

std::string SheetCaptions::LocationText(const SDXDocumentFile* file) {
  if (!file)
    return "";
  PathName path;
  file->GetFileName(path);
  return path.IsEmpty() ? "" : path.Directory(true);
}

std::string SheetCaptions::PathText(ImageKey key) {
  TextString path;
  return pictures_.ImagePath(key, &path) ? path.Text() : "";
}

std::string SheetCaptions::NameText(ImageKey key) { return PathName(PathText(key).c_str()).FileName(); }

std::string SheetCaptions::DateText(ImageKey key) {
  TextString taken, format;
  if (pictures_.ImageProperty(key, kPropertyDateTaken, &taken, &format) != CatalogOk)
    return "";
  return FormatTagDate(taken.Text()).Text();
}

}  // namespace browser
