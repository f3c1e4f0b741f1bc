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
};

}  // namespace browser
