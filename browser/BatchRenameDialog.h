#pragma once
// "Rename all": new names for the selected pictures from a typed base name or
// each picture's date, with a running number. The dialog checks the names;
// its caller renames the files, in reverse order when Reverse() says so.

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

class BatchRenameDialog : public wxDialog {
 public:
  explicit BatchRenameDialog(wxWindow* parent);

  void AddSource(const std::string& path) { sources_.push_back(path); }

  // One new leaf name for each source, in source order; valid after OK.
  const std::vector<std::string>& GetNewNames() const { return names_; }
  bool Reverse() const { return reverse_; }

  // OK's work: false, after a message or a Cancel, while the names cannot be
  // used; true once the names are checked and the choices stored.
  bool Accept();

  wxComboBox* DateFormats() const { return dateFormats_; }
  wxComboBox* Digits() const { return digits_; }
  wxTextCtrl* BaseName() const { return baseName_; }
  wxTextCtrl* StartNumber() const { return start_; }
  wxRadioButton* TypedIn() const { return typedIn_; }
  wxRadioButton* DateNames() const { return dateNames_; }

 private:
  void ShowMode();
  int Message(const std::string& text, unsigned style);

  std::vector<std::string> sources_;
  std::vector<std::string> names_;
  bool reverse_ = false;
  wxComboBox* dateFormats_ = nullptr;
  wxComboBox* digits_ = nullptr;
  wxTextCtrl* baseName_ = nullptr;
  wxTextCtrl* start_ = nullptr;
  wxRadioButton* typedIn_ = nullptr;
  wxRadioButton* dateNames_ = nullptr;
};
