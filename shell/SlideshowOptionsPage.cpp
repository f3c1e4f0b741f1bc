#include "shell/SlideshowOptionsPage.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/MessageBox.h"

namespace {

constexpr int kGap = 8;
constexpr const char* kTransitions[] = {"Wipe Up",           "Wipe Down",       "Wipe Left", "Wipe Right",
                                        "Horizontal Blinds", "Vertical Blinds", "Dissolve",  "Random"};

}  // namespace

SlideshowOptionsPage::SlideshowOptionsPage(wxWindow* parent, const AppSettings& settings)
    : OptionsPage(parent, shell::OptionPage::Slideshow, settings) {
  auto* column = new wxBoxSizer(wxVERTICAL);

  auto* interval = new wxStaticBoxSizer(wxHORIZONTAL, this, "Interval Time");
  wxWindow* box = interval->GetStaticBox();
  slider_ = new wxSlider(box, wxID_ANY, shell::kSlideIntervalMin, shell::kSlideIntervalMin, shell::kSlideIntervalMax);
  edit_ = new wxTextCtrl(box, wxID_ANY, "", wxDefaultPosition, wxSize(50, -1));
  interval->Add(new wxStaticText(box, wxID_ANY, "3"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap / 2);
  interval->Add(slider_, 1, wxEXPAND | wxALL, kGap / 2);
  interval->Add(new wxStaticText(box, wxID_ANY, "60 (sec)"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap / 2);
  interval->Add(edit_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap / 2);
  column->Add(interval, 0, wxEXPAND | wxALL, kGap);
  slider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
    values_.Set(&AppSettings::slideInterval, static_cast<uint32_t>(slider_->GetValue()));
    showing_ = true;
    edit_->ChangeValue(wxString::Format("%d", slider_->GetValue()));
    showing_ = false;
  });
  edit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (showing_ || !values_.IsInitialised())
      return;
    const std::string typed = edit_->GetValue().utf8_string();
    const uint32_t limited = shell::TypedSlideInterval(typed);
    // A number past the slider's end is taken as its end; below its start
    // it stays as typed, and OK refuses it.
    values_.Set(&AppSettings::slideInterval, limited);
    slider_->SetValue(static_cast<int>(limited));
    if (shell::TypedNumber(typed) > shell::kSlideIntervalMax)
      edit_->ChangeValue(wxString::Format("%u", limited));
  });

  auto* transitions = new wxStaticBoxSizer(wxVERTICAL, this, "Transitions");
  transition_ = new wxChoice(transitions->GetStaticBox(), wxID_ANY);
  for (const char* name : kTransitions)
    transition_->Append(name);
  transition_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    values_.Set(&AppSettings::slideTransition, static_cast<uint32_t>(std::max(transition_->GetSelection(), 0)));
  });
  transitions->Add(transition_, 0, wxEXPAND | wxALL, kGap / 2);
  column->Add(transitions, 0, wxEXPAND | wxALL, kGap);

  const std::pair<const char*, shell::OptionField> checks[] = {
      {"Include sub folders", &AppSettings::includeSubFolders},
      {"Loop Continuously", &AppSettings::slideShowLooping},
      {"Wait for mouse click", &AppSettings::slideShowAdvance},
  };
  for (const auto& [label, field] : checks) {
    auto* check = new wxCheckBox(this, wxID_ANY, label);
    check->Bind(wxEVT_CHECKBOX, [this, check, field = field](wxCommandEvent&) {
      values_.Set(field, check->GetValue() ? 1 : 0);
    });
    column->Add(check, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
    checks_.push_back({check, field});
  }
  SetSizer(column);
}

void SlideshowOptionsPage::ShowValues() {
  showing_ = true;
  const uint32_t seconds = values_.Get(&AppSettings::slideInterval);
  slider_->SetValue(static_cast<int>(seconds));
  edit_->ChangeValue(wxString::Format("%u", seconds));
  const uint32_t transition = values_.Get(&AppSettings::slideTransition);
  transition_->SetSelection(transition < std::size(kTransitions) ? static_cast<int>(transition) : 0);
  for (const Check& check : checks_)
    check.box->SetValue(values_.Get(check.field) != 0);
  showing_ = false;
}

bool SlideshowOptionsPage::CheckValues() {
  if (!values_.IsInitialised() || shell::IsSlideIntervalInRange(shell::TypedNumber(edit_->GetValue().utf8_string())))
    return true;
  platform::ShowMessageBox("Please enter an integer between 3 and 60.", "Slideshow",
                           platform::kMbOk | platform::kMbIconWarning);
  edit_->SetFocus();
  return false;
}
