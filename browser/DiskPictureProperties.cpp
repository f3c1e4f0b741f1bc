#include "browser/DiskPictureProperties.h"

#include "browser/core/CatalogPictureProperties.h"
#include "browser/core/ManagerPictureCatalog.h"
#include "editor/core/document/PictureProperties.h"
#include "imagecore/base/TextString.h"

namespace browser {

void FillDiskPictureProperties(ImageKey key, const std::string& path, PictureProperties& properties) {
  // An opened picture is told its series kind and marks also when the
  // catalog has none of them.
  properties.SetPictureMode(0);
  properties.SetFlash(0);
  properties.SetMacro(0);
  ManagerPictureCatalog catalog;
  FillCatalogPictureProperties(catalog, key, true, properties);
  properties.SetCameraMarker(0);
  if (!path.empty())
    properties.SetLocationText(TextString(path.c_str()));
}

}  // namespace browser
