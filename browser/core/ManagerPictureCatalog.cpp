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
  const SDXDocumentFile* file = ImageDocFile(key);
  if (!file)
    return false;
  file->GetFileName(*out);
  return true;
}

SDXDocumentFile* ManagerPictureCatalog::ImageDocFile(ImageKey key) { return SDCS_ImageDocFile(key); }

Image* ManagerPictureCatalog::ThumbnailImage(ImageKey key, bool make) { return SDCS_ThumbnailImage(key, make ? 1 : 0); }

CatalogResult ManagerPictureCatalog::ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) {
  return SDCS_ImageModeInfo(key, flash, macro, quality);
}

CatalogResult ManagerPictureCatalog::ImageSequenceInfo(ImageKey key, int32_t* number) {
  return SDCS_ImageSequenceInfo(key, number);
}

CatalogResult ManagerPictureCatalog::ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) {
  return SDCS_ImagePanoramaInfo(key, number, direction);
}

CatalogResult ManagerPictureCatalog::ImageProtect(ImageKey key, bool protect) {
  return SDCS_ImageProtect(key, protect ? 1 : 0);
}

CatalogResult ManagerPictureCatalog::ImageDelete(ImageKey key) { return SDCS_ImageDelete(key); }

void ManagerPictureCatalog::ImageChanged(ImageKey key, const TextString& path) {
  TextString copy(path);
  SDCS_ImageChanged(key, &copy);
}

}  // namespace browser
