#include "shell/PrintOptionsWindow.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/MessageBox.h"

PrintOptionsWindow::PrintOptionsWindow(wxWindow* parent, browser::PrintOptions& options)
    : wxDialog(parent, wxID_ANY, "Print"), options_(options) {
  Build();
  ShowState();
}

void PrintOptionsWindow::Build() {
  auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
  single_ = new wxRadioButton(options->GetStaticBox(), kSingleImageRadio, "S&ingle Image",
                              wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  index_ = new wxRadioButton(options->GetStaticBox(), kIndexPrintRadio, "I&ndex Print");
  layout_ = new wxRadioButton(options->GetStaticBox(), kIndexLayoutRadio, "Index &Layout");
  options->Add(single_, 0, wxALL, 4);
  options->Add(index_, 0, wxALL, 4);
  options->Add(layout_, 0, wxALL, 4);

  auto* single = new wxStaticBoxSizer(wxVERTICAL, this, "Single Image Print");
  wxWindow* singleBox = single->GetStaticBox();
  size_ = new wxCheckBox(singleBox, kSizeCheck, "Size");
  widthLabel_ = new wxStaticText(singleBox, kWidthLabel, "Width:");
  width_ = new wxTextCtrl(singleBox, kWidthEdit);
  heightLabel_ = new wxStaticText(singleBox, kHeightLabel, "Height:");
  height_ = new wxTextCtrl(singleBox, kHeightEdit);
  inches_ = new wxRadioButton(singleBox, kInchesRadio, "in", wxDefaultPosition, wxDefaultSize,
                              wxRB_GROUP);
  millimetres_ = new wxRadioButton(singleBox, kMillimetresRadio, "mm");
  auto* sizes = new wxFlexGridSizer(2, 4, 4);
  sizes->Add(widthLabel_, 0, wxALIGN_CENTER_VERTICAL);
  sizes->Add(width_);
  sizes->Add(heightLabel_, 0, wxALIGN_CENTER_VERTICAL);
  sizes->Add(height_);
  auto* units = new wxBoxSizer(wxHORIZONTAL);
  units->Add(inches_, 0, wxRIGHT, 8);
  units->Add(millimetres_);
  single->Add(size_, 0, wxALL, 4);
  single->Add(sizes, 0, wxALL, 4);
  single->Add(units, 0, wxALL, 4);

  auto* index = new wxStaticBoxSizer(wxVERTICAL, this, "Index Print");
  large_ = new wxRadioButton(index->GetStaticBox(), kLargeSizesRadio, "Large sizes",
                             wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  small_ = new wxRadioButton(index->GetStaticBox(), kSmallSizesRadio, "Small sizes");
  perPage_ = new wxChoice(index->GetStaticBox(), kPerPageChoice);
  for (const char* count : {"3 pictures a page", "4 pictures a page", "6 pictures a page"})
    perPage_->Append(count);
  header_ = new wxCheckBox(index->GetStaticBox(), kHeaderCheck, "Header");
  footer_ = new wxCheckBox(index->GetStaticBox(), kFooterCheck, "Footer");
  for (wxWindow* control : {static_cast<wxWindow*>(large_), static_cast<wxWindow*>(small_),
                            static_cast<wxWindow*>(perPage_), static_cast<wxWindow*>(header_),
                            static_cast<wxWindow*>(footer_)})
    index->Add(control, 0, wxALL, 4);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(options, 0, wxEXPAND | wxALL, 6);
  top->Add(single, 0, wxEXPAND | wxALL, 6);
  top->Add(index, 0, wxEXPAND | wxALL, 6);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);

  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    options_.ApplyKind(browser::kSingleImage);
    ShowState();
  }, kSingleImageRadio);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    options_.ApplyKind(browser::kIndexPrint);
    ShowState();
  }, kIndexPrintRadio);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    options_.ApplyKind(browser::kIndexLayout);
    ShowState();
  }, kIndexLayoutRadio);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { options_.SetPerPageCode(event.GetSelection()); },
       kPerPageChoice);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    options_.SetSizeCheck(event.IsChecked());
    ShowState();
  }, kSizeCheck);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (updating_)
      return;
    options_.TypeWidth(width_->GetValue().utf8_string());
    updating_ = true;
    height_->ChangeValue(options_.ShownHeight());
    updating_ = false;
  }, kWidthEdit);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (updating_)
      return;
    options_.TypeHeight(height_->GetValue().utf8_string());
    updating_ = true;
    width_->ChangeValue(options_.ShownWidth());
    updating_ = false;
  }, kHeightEdit);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    options_.SetUnits(false);
    ShowValues();
  }, kInchesRadio);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    options_.SetUnits(true);
    ShowValues();
  }, kMillimetresRadio);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { options_.SetSmallSizes(false); }, kLargeSizesRadio);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { options_.SetSmallSizes(true); }, kSmallSizesRadio);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { options_.SetHeader(event.IsChecked()); }, kHeaderCheck);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { options_.SetFooter(event.IsChecked()); }, kFooterCheck);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

void PrintOptionsWindow::ShowState() {
  const browser::PrintChoices& choices = options_.Choices();
  (choices.kind == browser::kIndexPrint    ? index_
   : choices.kind == browser::kIndexLayout ? layout_
                                           : single_)
      ->SetValue(true);
  single_->Enable(options_.SingleImageEnabled());
  index_->Enable(options_.IndexPrintEnabled());
  layout_->Enable(options_.IndexPrintEnabled());
  perPage_->SetSelection(choices.perPageCode);
  perPage_->Enable(options_.PerPageEnabled());
  size_->SetValue(choices.size);
  size_->Enable(options_.SizeCheckEnabled());
  for (wxWindow* control : {static_cast<wxWindow*>(widthLabel_), static_cast<wxWindow*>(width_),
                            static_cast<wxWindow*>(inches_), static_cast<wxWindow*>(millimetres_)})
    control->Enable(options_.WidthEnabled());
  heightLabel_->Enable(options_.HeightEnabled());
  height_->Enable(options_.HeightEnabled());
  (choices.millimetres ? millimetres_ : inches_)->SetValue(true);
  (choices.smallSizes ? small_ : large_)->SetValue(true);
  large_->Enable(options_.IndexSizesEnabled());
  small_->Enable(options_.IndexSizesEnabled());
  header_->SetValue(choices.header);
  footer_->SetValue(choices.footer);
  header_->Enable(options_.HeaderFooterEnabled());
  footer_->Enable(options_.HeaderFooterEnabled());
  ShowValues();
}

void PrintOptionsWindow::ShowValues() {
  updating_ = true;
  width_->ChangeValue(options_.ShownWidth());
  height_->ChangeValue(options_.ShownHeight());
  updating_ = false;
}

void PrintOptionsWindow::OnOk() {
  std::string message;
  if (!options_.Accept(message)) {
    platform::ShowMessageBox(message.c_str(), "Print", platform::kMbOk | platform::kMbIconError, this);
    return;
  }
  EndModal(wxID_OK);
}
