#pragma once
// "Rename File": a new name for one picture file, checked and carried out
// here. The old extension is added to a name without it; a file that is
// already there is never replaced.

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class RenameFileDialog : public wxDialog {
 public:
  RenameFileDialog(wxWindow* parent, const std::string& currentPath);

  // OK's work: false, after a message, while the name cannot be used; true
  // when the dialog may close (the file renamed, or left as it was).
  bool Accept();

  // The picture's new path; empty unless the file was renamed.
  const std::string& NewPath() const { return newPath_; }

  wxTextCtrl* NameEdit() const { return name_; }

 private:
  // Shows message `id` about `name`, then selects the typed name again.
  void Refuse(unsigned id, const std::string& name);

  std::string currentPath_;
  std::string newPath_;
  wxTextCtrl* name_ = nullptr;
};
