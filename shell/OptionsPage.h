#pragma once
// One page of the Options sheet: its values are read from the settings the
// first time the page shows, and its controls write into them as the user
// changes them, so the values outlive the sheet's windows for the apply step.

#include <wx/panel.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "shell/core/OptionPageValues.h"

class wxRadioButton;

class OptionsPage : public wxPanel {
 public:
  OptionsPage(wxWindow* parent, shell::OptionPage page, const AppSettings& settings);

  // Reads the settings on the page's first showing.
  void ShowFirstTime();
  // At OK: false, with the reason shown, when a value cannot be stored.
  virtual bool CheckValues() { return true; }
  const shell::OptionPageValues& Values() const { return values_; }

 protected:
  // Shows the values in the controls.
  virtual void ShowValues() = 0;
  // A titled box of radio buttons for `field`, each with the value it sets.
  void AddRadioGroup(wxSizer* sizer, const char* title, shell::OptionField field,
                     std::initializer_list<std::pair<const char*, uint32_t>> choices);
  // Checks the radio button of each group's value.
  void ShowRadioGroups();

  shell::OptionPageValues values_;

 private:
  struct Radio {
    wxRadioButton* button;
    shell::OptionField field;
    uint32_t value;
  };
  const AppSettings& settings_;
  std::vector<Radio> radios_;
};

// A page of radio groups alone: Display, Wallpaper and JPEG.
class RadioOptionsPage : public OptionsPage {
 public:
  RadioOptionsPage(wxWindow* parent, shell::OptionPage page, const AppSettings& settings);

 protected:
  void ShowValues() override { ShowRadioGroups(); }
};
