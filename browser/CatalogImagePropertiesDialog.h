#pragma once
// The properties window of a catalog's picture: it fills itself from the
// catalog and, when closed with the close box, writes a changed comment into
// a disk file where the old one stands, or protects or unprotects a camera
// picture as its box says.

#include <memory>

#include "browser/ImagePropertiesDialog.h"
#include "diskserver/framework/CatalogServerApi.h"
#include "editor/core/document/PictureProperties.h"

namespace browser {
class PictureCatalog;
}

class CatalogImagePropertiesDialog : public ImagePropertiesDialog {
 public:
  // `catalog` must outlive the dialog.
  static std::unique_ptr<CatalogImagePropertiesDialog> Create(wxWindow* parent, browser::PictureCatalog& catalog,
                                                             ImageKey key, bool diskFile);

 protected:
  void Apply() override;

 private:
  CatalogImagePropertiesDialog(wxWindow* parent, std::unique_ptr<PictureProperties> values, bool commentReadOnly,
                               bool showProtect, browser::PictureCatalog& catalog, ImageKey key);

  std::unique_ptr<PictureProperties> owned_;
  browser::PictureCatalog& catalog_;
  ImageKey key_;
  bool diskFile_;
  bool protectedAtOpening_;
};
