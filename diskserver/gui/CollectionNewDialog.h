#pragma once
// The dialog that picks the folder of a new disk catalog: the folder tree
// with the files of the chosen type shown inside, the type list, and Open
// and Cancel. Open answers the folder selected (the folder of a selected
// file).

#include <wx/dialog.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diskserver/CollectionFileTypes.h"

class wxGenericDirCtrl;

class CollectionNewDialog : public wxDialog {
 public:
  // `flags` are the CreateCatalog flags; only bit 0 is kept, and nothing
  // reads it.
  CollectionNewDialog(wxWindow* parent, int32_t flags);

  // Shows the dialog; true and the folder when the user chose Open, false
  // and an empty folder otherwise.
  bool ChooseFolder(std::string& folder);

  // The folder Open would answer now.
  std::string SelectedFolder() const;
  void SelectPath(const std::string& path);
  wxGenericDirCtrl* Tree() const { return tree_; }
  const std::vector<FileTypeFilter>& Filters() const { return filters_; }

 private:
  std::vector<FileTypeFilter> filters_;
  wxGenericDirCtrl* tree_ = nullptr;
  uint16_t options_ = 0;
};
