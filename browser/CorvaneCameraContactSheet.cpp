#include "browser/CorvaneCameraContactSheet.h"

#include <ctime>

#include "browser/CameraDisplayName.h"
#include "browser/CameraDragOut.h"
#include "browser/CameraPopupMenu.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "fileformats/PropertyDates.h"

std::string CorvaneCameraContactSheet::NameLine(ImageKey key) {
  std::string name;
  browser::MakeCameraDisplayName(key, name, false);
  return name;
}

std::string CorvaneCameraContactSheet::DateLine(ImageKey key) {
  int32_t seconds = -1;
  if (SDCS_ImageCreationTime(key, &seconds) != CatalogOk || seconds == -1)
    return "";
  // The camera's clock has no time zone: shown as it is.
  const time_t time = seconds;
  std::tm parts{};
  gmtime_r(&time, &parts);
  char date[kLocaleTextSize];
  return FormatLocaleDate(date, sizeof date, parts, kLocaleShortDate);
}

const browser::PopupMenus* CorvaneCameraContactSheet::ContextMenus() const { return &browser::kCameraPopupMenus; }

void CorvaneCameraContactSheet::DragSelected() { browser::DragCameraPictures(*this, TemporaryFileList()); }
