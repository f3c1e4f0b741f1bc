#include "browser/DiskSheetDropTarget.h"

#include "browser/CorvaneDiskContactSheetDocument.h"

wxDragResult DiskSheetDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult) {
  return document_.AcceptsDrops() ? wxDragCopy : wxDragNone;
}

bool DiskSheetDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) {
  std::vector<std::string> files;
  for (const wxString& name : names)
    files.push_back(name.utf8_string());
  return document_.DropFiles(files);
}
