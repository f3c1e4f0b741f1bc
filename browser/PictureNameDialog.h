#pragma once
// The layout shared by the dialogs that ask for a picture's new name: the
// current path, the name edit (starting with the file's name), OK and Cancel.
// OK closes the dialog only when Accept agrees.

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class PictureNameDialog : public wxDialog {
 public:
  wxTextCtrl* NameEdit() const { return name_; }

  // The path the picture gets; empty until a name was accepted.
  const std::string& NewPath() const { return newPath_; }

  // OK's work: false, after a message, while the name cannot be used.
  virtual bool Accept() = 0;

 protected:
  PictureNameDialog(wxWindow* parent, const char* title, const std::string& currentPath);

  std::string TypedName() const;
  // Shows message `id` about `name`, then selects the typed name again.
  void Refuse(unsigned id, const std::string& name);

  std::string currentPath_;
  std::string newPath_;

 private:
  wxTextCtrl* name_ = nullptr;
};

// The last component of `path`.
std::string LeafOf(const std::string& path);
