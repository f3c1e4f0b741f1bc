#include "browser/core/CameraSheetCaptions.h"

#include "browser/core/PictureCatalog.h"
#include "imagecore/base/TextString.h"

namespace browser {

std::string CameraSheetCaptions::PathText(ImageKey key) {
  TextString name;
  return Pictures().ImageFileName(key, &name) == CatalogOk ? name.Text() : "";
}

}  // namespace browser
