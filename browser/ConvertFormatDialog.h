#pragma once
// "Convert Format": the folder tree to choose where the copies go ("Save
// In:") and the list of file types they are written in.

#include <wx/dialog.h>

#include <string>

class wxChoice;
class wxGenericDirCtrl;

class ConvertFormatDialog : public wxDialog {
 public:
  static constexpr int kIdFileType = 1802;

  ConvertFormatDialog(wxWindow* parent, const std::string& initialFolder);

  wxGenericDirCtrl* FolderTree() const { return tree_; }
  wxChoice* FileTypes() const { return types_; }

  // After OK: the folder chosen and the row of the file type.
  std::string Folder() const;
  size_t FormatIndex() const;

 private:
  wxGenericDirCtrl* tree_ = nullptr;
  wxChoice* types_ = nullptr;
};
