#pragma once
// Files dropped on the disk sheet or its table: copied or moved into the
// folder shown. Nothing is offered over a list of found files.

#include <wx/dnd.h>

class CorvaneDiskContactSheetDocument;

class DiskSheetDropTarget : public wxFileDropTarget {
 public:
  explicit DiskSheetDropTarget(CorvaneDiskContactSheetDocument& document) : document_(document) {}

  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

 private:
  CorvaneDiskContactSheetDocument& document_;
};
