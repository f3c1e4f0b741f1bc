#pragma once
// A question with a row of buttons: the dialog ends with the id of the
// button pressed, Esc and the close box with the escape id. A derived dialog
// may keep itself open after a button (Chosen).

#include <wx/dialog.h>

#include <string>
#include <vector>

class ChoiceDialog : public wxDialog {
 public:
  struct Choice {
    int id;
    const char* label;
  };

  ChoiceDialog(wxWindow* parent, const std::string& text, const std::vector<Choice>& choices, int escapeId);

 protected:
  // True when the button `id` ends the dialog.
  virtual bool Chosen(int /*id*/) { return true; }
};
