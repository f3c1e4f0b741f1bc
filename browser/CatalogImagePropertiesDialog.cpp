#include "browser/CatalogImagePropertiesDialog.h"

#include "browser/core/CatalogPictureProperties.h"
#include "browser/core/PictureCatalog.h"
#include "editor/core/document/PictureProperties.h"

std::unique_ptr<CatalogImagePropertiesDialog> CatalogImagePropertiesDialog::Create(wxWindow* parent,
                                                                                   browser::PictureCatalog& catalog,
                                                                                   ImageKey key, bool diskFile) {
  auto values = std::make_unique<PictureProperties>();
  const browser::PropertiesShown shown = browser::FillCatalogPictureProperties(catalog, key, diskFile, *values);
  return std::unique_ptr<CatalogImagePropertiesDialog>(new CatalogImagePropertiesDialog(
      parent, std::move(values), shown.commentReadOnly, shown.showProtect, catalog, key));
}

CatalogImagePropertiesDialog::CatalogImagePropertiesDialog(wxWindow* parent, std::unique_ptr<PictureProperties> values,
                                                           bool commentReadOnly, bool showProtect,
                                                           browser::PictureCatalog& catalog, ImageKey key)
    : ImagePropertiesDialog(parent, *values, commentReadOnly, showProtect),
      owned_(std::move(values)),
      catalog_(catalog),
      key_(key),
      diskFile_(!showProtect),
      protectedAtOpening_(owned_->ProtectedFlag() != 0) {}

void CatalogImagePropertiesDialog::Apply() {
  ImagePropertiesDialog::Apply();
  if (diskFile_) {
    if (IsCommentChanged())
      browser::WriteCatalogComment(catalog_, key_, GetComment());
  } else if (GetProtected() != protectedAtOpening_) {
    catalog_.ImageProtect(key_, GetProtected());
  }
}
