#include "browser/CameraDisplayName.h"

#include <cstdio>

#include "browser/ApplicationServices.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "framework/settings/AppSettings.h"
#include "imagecore/base/TextString.h"

namespace browser {

bool MakeCameraDisplayName(ImageKey key, std::string& name, bool withExtension) {
  ApplicationServices& services = Services();
  if (services.Settings().thumbnailDisplay == 1) {
    const int32_t number = SDCS_ImageKeyToImageIndex(key) + 1;
    const int folder = services.GetCameraFolderNumber();
    services.CheckCameraConnection();
    char text[32];
    if (folder <= 0)
      std::snprintf(text, sizeof text, "%04d", number);
    else
      std::snprintf(text, sizeof text, "%02d-%04d", folder, number);
    name = text;
    if (withExtension)
      name += ".JPG";
    return true;
  }
  TextString text;
  const bool read = SDCS_ImageFileName(key, &text) == CatalogOk;
  services.CheckCameraConnection();
  name = read ? text.Text() : "";
  return read;
}

}  // namespace browser
