#pragma once
// The browser's catalog questions answered by the catalog-server manager.

#include "browser/core/PictureCatalog.h"

namespace browser {

class ManagerPictureCatalog final : public PictureCatalog {
 public:
  int32_t NumberOfImages(CatalogHandle catalog) override;
  CatalogResult ImageFileName(ImageKey key, TextString* out) override;
  CatalogResult ImageFileSize(ImageKey key, int32_t* bytes) override;
  CatalogResult ImageCreationTime(ImageKey key, int32_t* time) override;
  CatalogResult ImageProperty(ImageKey key, ImagePropertyKind kind, TextString* out, TextString* format) override;
  CatalogResult ImageIsProtected(ImageKey key, bool* isProtected) override;
  bool ImagePath(ImageKey key, TextString* out) override;
  SDXDocumentFile* ImageDocFile(ImageKey key) override;
  Image* ThumbnailImage(ImageKey key, bool make) override;
  CatalogResult ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) override;
  CatalogResult ImageSequenceInfo(ImageKey key, int32_t* number) override;
  CatalogResult ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) override;
  CatalogResult ImageProtect(ImageKey key, bool protect) override;
  CatalogResult ImageDelete(ImageKey key) override;
  void ImageChanged(ImageKey key, const TextString& path) override;
};

}  // namespace browser
