#pragma once
// The Magic Wand page: the tolerance on a slider with its edit box.

#include "shell/OptionsPage.h"

class wxSlider;
class wxTextCtrl;

class WandOptionsPage : public OptionsPage {
 public:
  WandOptionsPage(wxWindow* parent, const AppSettings& settings);

  wxSlider* ToleranceSlider() const { return slider_; }
  wxTextCtrl* ToleranceEdit() const { return edit_; }

 protected:
  void ShowValues() override;

 private:
  // The value in the slider and the edit box.
  void Show(uint32_t tolerance);

  wxSlider* slider_ = nullptr;
  wxTextCtrl* edit_ = nullptr;
  bool showing_ = false;
};
