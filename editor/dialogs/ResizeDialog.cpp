#include "editor/dialogs/ResizeDialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstring>
#include <string>

#include "editor/core/commands/geometry/ResizeCommand.h"
#include "imagecore/image/Image.h"
#include "platform/MessageBox.h"

namespace {

// A "Width:" or "Height:" row: the label, the control and "pixels".
void AddRow(wxStaticBoxSizer* box, const char* label, wxWindow* control) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, label, wxDefaultPosition, wxSize(60, -1)), 0,
           wxALIGN_CENTER_VERTICAL | wxALL, 4);
  row->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  row->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "pixels"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  box->Add(row);
}

}  // namespace

ResizeDialog::ResizeDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Resize"), model_(std::make_unique<ResizeModel>(0, 0)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* current = new wxStaticBoxSizer(wxVERTICAL, this, "Current");
  currentWidth_ = new wxStaticText(current->GetStaticBox(), 110, "0");
  currentHeight_ = new wxStaticText(current->GetStaticBox(), 111, "0");
  AddRow(current, "Width:", currentWidth_);
  AddRow(current, "Height:", currentHeight_);
  top->Add(current, 0, wxEXPAND | wxALL, 4);

  auto* sized = new wxStaticBoxSizer(wxVERTICAL, this, "New");
  const int min = ResizeModel::kMinSide, max = ResizeModel::kMaxSide;
  width_ = new wxSpinCtrl(sized->GetStaticBox(), 118, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min, max);
  height_ = new wxSpinCtrl(sized->GetStaticBox(), 120, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min, max);
  AddRow(sized, "Width:", width_);
  AddRow(sized, "Height:", height_);
  keep_ = new wxCheckBox(sized->GetStaticBox(), 122, "Maintain aspect ratio");
  sized->Add(keep_, 0, wxALL, 4);
  top->Add(sized, 0, wxEXPAND | wxALL, 4);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);

  // A spin's text as typed or stepped by its arrows: its number would be
  // clamped to the range before OK could refuse it.
  for (const bool width : {true, false})
    (width ? width_ : height_)->Bind(wxEVT_TEXT, [this, width](wxCommandEvent& event) {
      Typed(width, event.GetString().ToStdString());
    });
  keep_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    model_->ToggleKeepAspect();
    Refill();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (AcceptValues())
      EndModal(wxID_OK);
  }, wxID_OK);
}

void ResizeDialog::SetCommand(ImageCommand&, Image* source) {
  if (source)
    model_ = std::make_unique<ResizeModel>(source->Width(), source->Height());
  currentWidth_->SetLabel(model_->CurrentWidthText());
  currentHeight_->SetLabel(model_->CurrentHeightText());
}

void ResizeDialog::SetParams(const void* block) {
  if (!block)
    return;
  ResizeParams params;
  std::memcpy(&params, block, sizeof params);
  model_->SetParams(params);
  Refill();
}

void ResizeDialog::GetParams(void* block) {
  ResizeParams params;
  model_->GetParams(params);
  std::memcpy(block, &params, sizeof params);
}

int ResizeDialog::RunModal() { return ShowModal() == wxID_OK ? 0 : 1; }

bool ResizeDialog::AcceptValues() {
  std::string prompt;
  if (model_->Validate(prompt))
    return true;
  platform::ShowMessageBox(prompt.c_str(), "Resize", platform::kMbOk | platform::kMbIconWarning, this);
  return false;
}

void ResizeDialog::Typed(bool width, const std::string& text) {
  if (refilling_)
    return;
  if (width)
    model_->TypeWidth(text);
  else
    model_->TypeHeight(text);
  Refill();
}

// Rewrites the edits the model changed, leaving the one being typed alone.
void ResizeDialog::Refill() {
  refilling_ = true;
  if (width_->GetTextValue().ToStdString() != model_->WidthText())
    width_->SetValue(wxString::FromUTF8(model_->WidthText()));
  if (height_->GetTextValue().ToStdString() != model_->HeightText())
    height_->SetValue(wxString::FromUTF8(model_->HeightText()));
  keep_->SetValue(model_->KeepAspect());
  refilling_ = false;
}
