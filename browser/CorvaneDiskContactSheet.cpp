#include "browser/CorvaneDiskContactSheet.h"

#include <wx/dcscreen.h>
#include <wx/settings.h>

browser::CellSizes CorvaneDiskContactSheet::SetCellSizes(int32_t mode) {
  wxScreenDC screen;
  screen.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  wxCoord width = 0, height = 0, descent = 0;
  screen.GetTextExtent("Ag", &width, &height, &descent);
  return browser::DiskCellSizes(mode, height, descent + 1);
}
