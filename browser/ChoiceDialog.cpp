#include "browser/ChoiceDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "browser/core/BrowserStrings.h"

ChoiceDialog::ChoiceDialog(wxWindow* parent, const std::string& text, const std::vector<Choice>& choices,
                           int escapeId)
    : wxDialog(parent, wxID_ANY, browser::kProductTitle) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* question = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text));
  question->Wrap(FromDIP(420));
  column->Add(question, 0, wxALL, 12);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (const Choice& choice : choices) {
    auto* button = new wxButton(this, choice.id, wxString::FromUTF8(choice.label));
    row->Add(button, 0, wxLEFT | wxRIGHT, 4);
    button->Bind(wxEVT_BUTTON, [this, id = choice.id](wxCommandEvent&) {
      if (Chosen(id))
        EndModal(id);
    });
  }
  column->Add(row, 0, wxALIGN_RIGHT | wxALL, 8);
  SetEscapeId(escapeId);
  SetAffirmativeId(choices.empty() ? wxID_OK : choices.front().id);
  SetSizerAndFit(column);
  CentreOnParent();
}
