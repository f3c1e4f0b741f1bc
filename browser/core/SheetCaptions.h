#pragma once
// The texts printed with a sheet's pictures: a page's header, the place of
// an index print, and each picture's path, name and capture date. The disk
// sheet's come from the picture's file; the camera sheet gives its own
// (CameraSheetCaptions).

#include <string>

#include "diskserver/framework/CatalogServerApi.h"

class SDXDocumentFile;

namespace browser {

class PictureCatalog;

class SheetCaptions {
 public:
  explicit SheetCaptions(PictureCatalog& pictures) : pictures_(pictures) {}
  virtual ~SheetCaptions() = default;

  // The header of an index layout's page: the place the picture is in.
  std::string HeaderText(const SDXDocumentFile* file) { return LocationText(file); }
  // The folder of the file's path with a trailing '/'; empty without a file.
  virtual std::string LocationText(const SDXDocumentFile* file);
  // The whole path of the picture's file; empty when it has none.
  virtual std::string PathText(ImageKey key);
  // The file name part of that path.
  virtual std::string NameText(ImageKey key);
  // The date the picture was taken, as the locale's short date; empty when
  // the catalog does not know it.
  std::string DateText(ImageKey key);

 protected:
  PictureCatalog& Pictures() const { return pictures_; }

 private:
  PictureCatalog& pictures_;
};

}  // namespace browser
