#include "browser/core/ManagerPictureCatalog.h"

#include "catalogmanager/SDXCatalogServer.h"
#include "fileformats/SDXDocumentFile.h"
#include "imagecore/base/TextString.h"

namespace browser {

int32_t ManagerPictureCatalog::NumberOfImages(CatalogHandle catalog) { return SDCS_NumberOfImages(catalog); }

CatalogResult ManagerPictureCatalog::ImageFileName(ImageKey key, TextString* out) {
  return SDCS_ImageFileName(key, out);
}

CatalogResult ManagerPictureCatalog::ImageFileSize(ImageKey key, int32_t* bytes) {
  return SDCS_ImageFileSize(key, bytes);
}

CatalogResult ManagerPictureCatalog::ImageCreationTime(ImageKey key, int32_t* time) {
  return SDCS_ImageCreationTime(key, time);
}

CatalogResult ManagerPictureCatalog::ImageProperty(ImageKey key, ImagePropertyKind kind, TextString* out,
                                                   TextString* format) {
  return SDCS_ImageProperty(key, kind, out, format);
}

CatalogResult ManagerPictureCatalog::ImageIsProtected(ImageKey key, bool* isProtected) {
  return SDCS_ImageIsProtected(key, isProtected);
}

bool ManagerPictureCatalog::ImagePath(ImageKey key, TextString* out) {
  // The manager lends the file object; it stays the plug-in's.
  const SDXDocumentFile* file = SDCS_ImageDocFile(key);
  if (!file)
    return false;
  file->GetFileName(*out);
  return true;
}

}  // namespace browser
