#pragma once
// The questions the browser asks the catalog-server manager about a catalog
// and its pictures. The program answers them through the manager
// (ManagerPictureCatalog); tests answer them from a table.

#include <cstdint>

#include "diskserver/framework/CatalogServerApi.h"

class Image;
class SDXDocumentFile;
class TextString;

namespace browser {

class PictureCatalog {
 public:
  virtual ~PictureCatalog() = default;

  virtual int32_t NumberOfImages(CatalogHandle catalog) = 0;
  virtual CatalogResult ImageFileName(ImageKey key, TextString* out) = 0;
  virtual CatalogResult ImageFileSize(ImageKey key, int32_t* bytes) = 0;
  virtual CatalogResult ImageCreationTime(ImageKey key, int32_t* time) = 0;
  virtual CatalogResult ImageProperty(ImageKey key, ImagePropertyKind kind, TextString* out,
                                      TextString* format) = 0;
  virtual CatalogResult ImageIsProtected(ImageKey key, bool* isProtected) = 0;
  // The path of the key's file object; false when the manager has none.
  virtual bool ImagePath(ImageKey key, TextString* out) = 0;

  // The key's file object, lent by the plug-in; null when there is none.
  virtual SDXDocumentFile* ImageDocFile(ImageKey) { return nullptr; }
  // The key's thumbnail, lent by the plug-in (made first with `make`).
  virtual Image* ThumbnailImage(ImageKey, bool /*make*/) { return nullptr; }
  virtual CatalogResult ImageModeInfo(ImageKey, bool* /*flash*/, bool* /*macro*/, int16_t* /*quality*/) {
    return CatalogNotAvailable;
  }
  virtual CatalogResult ImageSequenceInfo(ImageKey, int32_t* /*number*/) { return CatalogNotAvailable; }
  virtual CatalogResult ImagePanoramaInfo(ImageKey, int32_t* /*number*/, int32_t* /*direction*/) {
    return CatalogNotAvailable;
  }
  virtual CatalogResult ImageProtect(ImageKey, bool /*protect*/) { return CatalogNotAvailable; }
  virtual CatalogResult ImageDelete(ImageKey) { return CatalogNotAvailable; }
  // Tells the plug-in that the key's file was rewritten at `path`.
  virtual void ImageChanged(ImageKey, const TextString& /*path*/) {}
};

}  // namespace browser
