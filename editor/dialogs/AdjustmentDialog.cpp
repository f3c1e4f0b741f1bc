#include "editor/dialogs/AdjustmentDialog.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>

#include "editor/core/commands/ImageCommand.h"
#include "editor/dialogs/PreviewBitmap.h"
#include "platform/MessageBox.h"

namespace {

const char* CaptionOf(Adjustment kind) {
  switch (kind) {
    case Adjustment::kBlur: return "Blur";
    case Adjustment::kBrightness: return "Brightness";
    case Adjustment::kEdge: return "Edge";
    case Adjustment::kColorBalance: return "Color Balance";
    case Adjustment::kContrast: return "Contrast";
    case Adjustment::kGamma: return "Gamma";
    case Adjustment::kSharpen: return "Sharpen";
  }
  return "";
}

const char* const kChannelNames[] = {"Red", "Green", "Blue"};

}  // namespace

AdjustmentDialog::AdjustmentDialog(Adjustment kind, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, CaptionOf(kind)), model_(kind) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* previews = new wxBoxSizer(wxHORIZONTAL);
  const wxBitmap blank(kFrameWidth, kFrameHeight);
  for (const auto& [id, label] : {std::pair{kOriginalId, "Original"}, std::pair{kNewId, "New"}}) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, label);
    auto* bitmap = new wxStaticBitmap(box->GetStaticBox(), id, blank);
    bitmap->SetMinSize(wxSize(kFrameWidth, kFrameHeight));
    box->Add(bitmap, 0, wxALL, 4);
    previews->Add(box, 0, wxALL, 4);
    (id == kOriginalId ? original_ : new_) = bitmap;
  }
  top->Add(previews);

  if (model_.Channels() > 0) {
    const char* group = kind == Adjustment::kColorBalance ? "Adjust" : CaptionOf(kind);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, group);
    const SliderRange range = model_.Range();
    for (int channel = 0; channel < model_.Channels(); ++channel) {
      auto* row = new wxBoxSizer(wxHORIZONTAL);
      if (model_.Channels() > 1)
        row->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, kChannelNames[channel]), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 4);
      auto* slider = new wxSlider(box->GetStaticBox(), kFirstSliderId + channel, model_.SliderPosition(channel),
                                  range.min, range.max, wxDefaultPosition, wxSize(260, -1),
                                  wxSL_HORIZONTAL | (range.tick ? wxSL_AUTOTICKS : 0));
      if (range.tick)
        slider->SetTickFreq(range.tick);
      slider->SetPageSize(range.page);
      slider->SetLineSize(range.line);
      auto* edit = new wxTextCtrl(box->GetStaticBox(), kFirstEditId + channel, model_.EditText(channel));
      if (model_.EditLimit())
        edit->SetMaxLength(model_.EditLimit());
      row->Add(slider, 1, wxALL, 4);
      row->Add(edit, 0, wxALL, 4);
      box->Add(row, 0, wxEXPAND);
      sliders_.push_back(slider);
      edits_.push_back(edit);
      slider->Bind(wxEVT_SLIDER, [this, channel](wxCommandEvent&) { OnSlider(channel); });
      edit->Bind(wxEVT_TEXT, [this, channel](wxCommandEvent&) { OnEdit(channel); });
    }
    if (kind == Adjustment::kColorBalance) {
      auto* reset = new wxButton(box->GetStaticBox(), kResetId, "&Reset");
      reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); });
      box->Add(reset, 0, wxALL, 4);
    }
    top->Add(box, 0, wxEXPAND | wxALL, 4);
  }
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  SetSizerAndFit(top);
}

void AdjustmentDialog::SetCommand(ImageCommand& command, Image* source) {
  command_ = &command;
  source_ = source;
}

void AdjustmentDialog::SetParams(const void* block) { model_.SetParams(block); }

void AdjustmentDialog::GetParams(void* block) { model_.GetParams(block); }

int AdjustmentDialog::RunModal() {
  Initialise();
  return ShowModal() == wxID_OK ? 0 : 1;
}

void AdjustmentDialog::Initialise() {
  const ShortRect frame(0, 0, kFrameWidth, kFrameHeight);
  const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  if (source_) {
    ShortRect selection;
    source_->GetMaskBounds(selection);
    layout_ = PreviewLayout::Fit(frame, frame, source_->HasMask() ? selection : ShortRect(), source_->Width(),
                                 source_->Height());
    preview_.Prepare(*source_, layout_);
  }
  original_->SetBitmap(PreviewBitmap(preview_.Prepared() ? &preview_.Before() : nullptr, layout_.before,
                                     kFrameWidth, kFrameHeight, background));
  RefillControls();
  initialised_ = true;
  pending_.Ask(model_.PreviewBlock());
  DrawPreview();
}

void AdjustmentDialog::RefillControls() {
  for (int channel = 0; channel < model_.Channels(); ++channel) {
    sliders_[channel]->SetValue(model_.SliderPosition(channel));
    edits_[channel]->ChangeValue(model_.EditText(channel));
  }
}

void AdjustmentDialog::OnSlider(int channel) {
  model_.SlideTo(channel, sliders_[channel]->GetValue());
  for (int other = 0; other < model_.Channels(); ++other)
    edits_[other]->ChangeValue(model_.EditText(other));
  RequestPreview();
}

void AdjustmentDialog::OnEdit(int channel) {
  if (!initialised_)
    return;
  if (!model_.Type(channel, edits_[channel]->GetValue().ToStdString()))
    return;
  sliders_[channel]->SetValue(model_.SliderPosition(channel));
  RequestPreview();
}

void AdjustmentDialog::OnReset() {
  model_.Reset();
  RefillControls();
  RequestPreview();
}

bool AdjustmentDialog::AcceptValues() {
  std::string prompt;
  if (model_.Validate(prompt))
    return true;
  platform::ShowMessageBox(prompt.c_str(), CaptionOf(model_.Kind()), platform::kMbOk | platform::kMbIconWarning,
                           this);
  return false;
}

void AdjustmentDialog::OnOk() {
  if (AcceptValues())
    EndModal(wxID_OK);
}

void AdjustmentDialog::RequestPreview() {
  if (pending_.Ask(model_.PreviewBlock()))
    CallAfter([this] { DrawPreview(); });
}

void AdjustmentDialog::DrawPreview() {
  const std::optional<AdjustmentBlock> block = pending_.Take();
  if (!block || !command_ || !preview_.Prepared())
    return;
  if (preview_.Update(*command_, block->data()) != kStatusOk)
    return;
  ++previewsDrawn_;
  new_->SetBitmap(PreviewBitmap(&preview_.After(), layout_.after, kFrameWidth, kFrameHeight,
                                wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
}
