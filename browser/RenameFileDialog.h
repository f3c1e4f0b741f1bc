#pragma once
// "Rename File": a new name for one picture file, checked and carried out
// here. The old extension is added to a name without it; a file that is
// already there is never replaced.

#include "browser/PictureNameDialog.h"

class RenameFileDialog : public PictureNameDialog {
 public:
  RenameFileDialog(wxWindow* parent, const std::string& currentPath)
      : PictureNameDialog(parent, "Rename File", currentPath) {}

  // True when the dialog may close: the file renamed (NewPath set), or left
  // as it was.
  bool Accept() override;
};
