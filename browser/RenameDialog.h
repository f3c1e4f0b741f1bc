#pragma once
// "Rename": checks a new name for a picture and hands back its path; the
// caller writes the file. A name that another file has is refused.

#include "browser/PictureNameDialog.h"

class RenameDialog : public PictureNameDialog {
 public:
  RenameDialog(wxWindow* parent, const std::string& currentPath) : PictureNameDialog(parent, "Rename", currentPath) {}

  // True, with NewPath set, when the name is free; nothing is renamed.
  bool Accept() override;
};
