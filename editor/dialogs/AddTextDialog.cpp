#include "editor/dialogs/AddTextDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdlib>

#include "editor/text/ResolvedFace.h"

namespace {

constexpr int kScreenDotsPerInch = 96;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

AddTextDialog::AddTextDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Add Text") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* font = new wxBoxSizer(wxHORIZONTAL);

  wxArrayString faces = wxFontEnumerator::GetFacenames();
  faces.Sort();
  auto* faceColumn = new wxBoxSizer(wxVERTICAL);
  faceColumn->Add(new wxStaticText(this, wxID_ANY, "&Font:"), 0, wxALL, 2);
  faces_ = new wxListBox(this, 1136, wxDefaultPosition, wxSize(200, 160), faces, wxLB_SINGLE | wxLB_SORT);
  faceColumn->Add(faces_, 1, wxEXPAND | wxALL, 2);
  font->Add(faceColumn, 1, wxEXPAND);

  auto* styleColumn = new wxBoxSizer(wxVERTICAL);
  styleColumn->Add(new wxStaticText(this, wxID_ANY, "&Size:"), 0, wxALL, 2);
  wxArrayString sizes;
  for (const int points : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
    sizes.Add(wxString::Format("%d", points));
  size_ = new wxComboBox(this, 1138, "18", wxDefaultPosition, wxDefaultSize, sizes);
  styleColumn->Add(size_, 0, wxALL, 2);
  bold_ = new wxCheckBox(this, wxID_ANY, "&Bold");
  italic_ = new wxCheckBox(this, wxID_ANY, "&Italic");
  underline_ = new wxCheckBox(this, 1041, "&Underline");
  strikeOut_ = new wxCheckBox(this, 1040, "Stri&keout");
  for (wxCheckBox* box : {bold_, italic_, underline_, strikeOut_})
    styleColumn->Add(box, 0, wxALL, 2);
  auto* colour = new wxButton(this, 1871, "&Color...");
  colour->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColour(); });
  styleColumn->Add(colour, 0, wxALL, 2);
  font->Add(styleColumn);
  top->Add(font, 1, wxEXPAND | wxALL, 6);

  top->Add(new wxStaticText(this, wxID_ANY, "&Text:"), 0, wxLEFT | wxRIGHT, 8);
  text_ = new wxTextCtrl(this, 1870, "", wxDefaultPosition, wxSize(-1, 90), wxTE_MULTILINE);
  top->Add(text_, 0, wxEXPAND | wxALL, 6);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  SetInitialFont(TextStyle{}, 180);
}

void AddTextDialog::SetText(const std::string& text) {
  text_->ChangeValue(wxString::FromUTF8(Replaced(text, "\r\n", "\n")));
}

std::string AddTextDialog::GetText() const {
  return Replaced(text_->GetValue().ToStdString(wxConvUTF8), "\n", "\r\n");
}

void AddTextDialog::SetInitialFont(const TextStyle& style, int pointTenths) {
  // A face this system lacks selects the face fontconfig draws for it.
  int index = faces_->FindString(wxString::FromUTF8(style.face));
  if (index == wxNOT_FOUND)
    index = faces_->FindString(wxString::FromUTF8(ResolvedFace(style.face)));
  if (index != wxNOT_FOUND)
    faces_->SetSelection(index);
  size_->SetValue(wxString::Format("%g", pointTenths / 10.0));
  bold_->SetValue(style.bold);
  italic_->SetValue(style.italic);
  underline_->SetValue(style.underline);
  strikeOut_->SetValue(style.strikeOut);
}

std::string AddTextDialog::GetFaceName() const {
  return faces_->GetSelection() == wxNOT_FOUND ? std::string() : faces_->GetStringSelection().ToStdString(wxConvUTF8);
}

int AddTextDialog::PointTenths() const {
  double points = 0;
  if (!size_->GetValue().ToDouble(&points) || points <= 0 || points > 1638)
    return 0;
  return static_cast<int>(std::lround(points * 10));
}

void AddTextDialog::GetCurrentFont(TextStyle& style) const {
  if (const std::string face = GetFaceName(); !face.empty())
    style.face = face;
  if (const int tenths = PointTenths())
    style.height = static_cast<int32_t>(std::lround(tenths * kScreenDotsPerInch / 720.0));
  style.bold = bold_->GetValue();
  style.italic = italic_->GetValue();
  style.underline = underline_->GetValue();
  style.strikeOut = strikeOut_->GetValue();
}

int AddTextDialog::RunModal() { return ShowModal() == wxID_OK ? 1 : 0; }

void AddTextDialog::OnColour() {
  wxColourData data;
  data.SetColour(wxColour(colour_[0], colour_[1], colour_[2]));
  data.SetChooseFull(true);
  wxColourDialog chooser(this, &data);
  if (chooser.ShowModal() != wxID_OK)
    return;
  const wxColour chosen = chooser.GetColourData().GetColour();
  colour_ = {chosen.Red(), chosen.Green(), chosen.Blue()};
}
