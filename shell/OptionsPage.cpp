#include "shell/OptionsPage.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {
constexpr int kGap = 8;
}  // namespace

OptionsPage::OptionsPage(wxWindow* parent, shell::OptionPage page, const AppSettings& settings)
    : wxPanel(parent), values_(page), settings_(settings) {}

void OptionsPage::ShowFirstTime() {
  if (values_.IsInitialised())
    return;
  values_.Read(settings_);
  ShowValues();
}

void OptionsPage::AddRadioGroup(wxSizer* sizer, const char* title, shell::OptionField field,
                                std::initializer_list<std::pair<const char*, uint32_t>> choices) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
  bool first = true;
  for (const auto& [label, value] : choices) {
    auto* button = new wxRadioButton(box->GetStaticBox(), wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                                     first ? wxRB_GROUP : 0);
    first = false;
    button->Bind(wxEVT_RADIOBUTTON, [this, field, value = value](wxCommandEvent&) { values_.Set(field, value); });
    box->Add(button, 0, wxALL, kGap / 2);
    radios_.push_back({button, field, value});
  }
  sizer->Add(box, 0, wxEXPAND | wxALL, kGap);
}

void OptionsPage::ShowRadioGroups() {
  for (const Radio& radio : radios_)
    if (values_.Get(radio.field) == radio.value)
      radio.button->SetValue(true);
}

RadioOptionsPage::RadioOptionsPage(wxWindow* parent, shell::OptionPage page, const AppSettings& settings)
    : OptionsPage(parent, page, settings) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  switch (page) {
    case shell::OptionPage::Display:
      AddRadioGroup(column, "Thumbnail Display Mode", &AppSettings::thumbnailDisplay,
                    {{"Filename", 0}, {"Folder-File Number", 1}});
      AddRadioGroup(column, "Single Image Window Size", &AppSettings::imageWindowSize,
                    {{"Actual (1:1)", 0}, {"Fit to Window", 1}});
      break;
    case shell::OptionPage::Wallpaper:
      AddRadioGroup(column, "Position", &AppSettings::wallpaperPosition,
                    {{"Tile", 0}, {"Center", 1}, {"Fit To Window", 2}});
      AddRadioGroup(column, "Color", &AppSettings::wallpaperColor,
                    {{"Original", 0}, {"256 Custom Colors", 1}, {"16 System Color", 2}});
      break;
    case shell::OptionPage::Jpeg:
      AddRadioGroup(column, "JPEG Compression", &AppSettings::jpegCompression,
                    {{"High Quality", 0}, {"Standard Quality", 1}, {"Low Quality", 2}});
      break;
    default: break;
  }
  SetSizer(column);
}
