#include "shell/WandOptionsPage.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {
constexpr int kGap = 8;
constexpr int kTicks = 16;
}  // namespace

WandOptionsPage::WandOptionsPage(wxWindow* parent, const AppSettings& settings)
    : OptionsPage(parent, shell::OptionPage::Wand, settings) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* tolerance = new wxStaticBoxSizer(wxHORIZONTAL, this, "Wand Tolerance");
  wxWindow* box = tolerance->GetStaticBox();
  slider_ = new wxSlider(box, wxID_ANY, 0, 0, shell::kWandToleranceMax, wxDefaultPosition, wxDefaultSize,
                         wxSL_HORIZONTAL | wxSL_AUTOTICKS);
  slider_->SetTickFreq(kTicks);
  slider_->SetPageSize(kTicks);
  slider_->SetLineSize(1);
  edit_ = new wxTextCtrl(box, wxID_ANY, "", wxDefaultPosition, wxSize(50, -1));
  tolerance->Add(slider_, 1, wxEXPAND | wxALL, kGap / 2);
  tolerance->Add(edit_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap / 2);
  column->Add(tolerance, 0, wxEXPAND | wxALL, kGap);
  SetSizer(column);

  // Dragging the thumb takes its place; steps by key or page are the slider's own.
  const auto dragged = [this](wxScrollEvent& event) {
    values_.Set(&AppSettings::wandTolerance, static_cast<uint32_t>(slider_->GetValue()));
    Show(values_.Get(&AppSettings::wandTolerance));
    event.Skip();
  };
  slider_->Bind(wxEVT_SCROLL_THUMBTRACK, dragged);
  slider_->Bind(wxEVT_SCROLL_THUMBRELEASE, dragged);
  edit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (showing_ || !values_.IsInitialised())
      return;
    const std::string typed = edit_->GetValue().utf8_string();
    const uint32_t tolerance = shell::TypedWandTolerance(typed);
    values_.Set(&AppSettings::wandTolerance, tolerance);
    slider_->SetValue(static_cast<int>(tolerance));
    if (shell::TypedNumber(typed) != tolerance)
      Show(tolerance);
  });
}

void WandOptionsPage::ShowValues() { Show(values_.Get(&AppSettings::wandTolerance)); }

void WandOptionsPage::Show(uint32_t tolerance) {
  showing_ = true;
  slider_->SetValue(static_cast<int>(tolerance));
  edit_->ChangeValue(wxString::Format("%u", tolerance));
  showing_ = false;
}
