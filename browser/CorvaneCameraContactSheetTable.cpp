#include "browser/CorvaneCameraContactSheetTable.h"

#include <algorithm>

#include "browser/ApplicationServices.h"
#include "browser/CameraDragOut.h"
#include "browser/CameraPopupMenu.h"
#include "browser/SheetColours.h"
#include "framework/settings/AppSettings.h"

std::vector<int32_t> CorvaneCameraContactSheetTable::ColumnKinds() const {
  return browser::Services().Settings().CameraColumns();
}

void CorvaneCameraContactSheetTable::ColumnRemoved(int32_t kind) {
  browser::Services().Settings().RemoveCameraDetailsColumn(kind);
}

void CorvaneCameraContactSheetTable::DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) {
  SDXContactSheetTable::DrawOnSurface(surface, area);
  // The rows of a camera whose connection is lost would only show failed
  // queries: they stay blank until it is good again.
  if (browser::Services().CheckCameraConnection())
    return;
  const int32_t top = std::max<int32_t>(area.top, HeaderHeight());
  if (top < area.bottom)
    browser::FillRect(surface, {area.left, top, area.right, area.bottom},
                      browser::SystemColour(wxSYS_COLOUR_WINDOW));
}

const browser::PopupMenus* CorvaneCameraContactSheetTable::ContextMenus() const {
  return &browser::kCameraPopupMenus;
}

void CorvaneCameraContactSheetTable::DragSelected() { browser::DragCameraPictures(*this, TemporaryFileList()); }
