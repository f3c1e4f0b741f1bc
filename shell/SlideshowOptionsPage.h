#pragma once
// The Slideshow page: the interval on a slider with its edit box, the
// transition, and the three choices of how the show runs.

#include "shell/OptionsPage.h"

class wxCheckBox;
class wxChoice;
class wxSlider;
class wxTextCtrl;

class SlideshowOptionsPage : public OptionsPage {
 public:
  SlideshowOptionsPage(wxWindow* parent, const AppSettings& settings);

  bool CheckValues() override;
  wxSlider* IntervalSlider() const { return slider_; }
  wxTextCtrl* IntervalEdit() const { return edit_; }

 protected:
  void ShowValues() override;

 private:
  struct Check {
    wxCheckBox* box;
    shell::OptionField field;
  };
  wxSlider* slider_ = nullptr;
  wxTextCtrl* edit_ = nullptr;
  wxChoice* transition_ = nullptr;
  std::vector<Check> checks_;
  bool showing_ = false;  // the page writes its controls, not the user
};
