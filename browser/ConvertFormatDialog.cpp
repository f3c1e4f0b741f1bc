#include "browser/ConvertFormatDialog.h"

#include <wx/choice.h>
#include <wx/dirctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "browser/core/BrowserStrings.h"
#include "browser/core/ConvertPictures.h"
#include "fileformats/FileFormatRegistry.h"

ConvertFormatDialog::ConvertFormatDialog(wxWindow* parent, const std::string& initialFolder)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(browser::TextWithValue(browser::kStringConvertTitle, "")),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY,
                               wxString::FromUTF8(browser::TextWithValue(browser::kStringSaveIn, ""))),
              0, wxLEFT | wxRIGHT | wxTOP, 8);
  tree_ = new wxGenericDirCtrl(this, wxID_ANY, wxString::FromUTF8(initialFolder), wxDefaultPosition, wxSize(320, 280),
                               wxDIRCTRL_DIR_ONLY);
  column->Add(tree_, 1, wxEXPAND | wxALL, 8);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "File type:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  types_ = new wxChoice(this, kIdFileType);
  for (const browser::ConvertFormat& format : browser::kConvertFormats) {
    const FileFormat* registered = FindFileFormat(format.format);
    const char* text = registered ? registered->description.Text() : nullptr;
    types_->Append(wxString::FromUTF8(text && *text ? text : format.extension));
  }
  types_->SetSelection(0);
  row->Add(types_, 1);
  column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);
}

std::string ConvertFormatDialog::Folder() const { return tree_->GetPath().utf8_string(); }

size_t ConvertFormatDialog::FormatIndex() const {
  const int row = types_->GetSelection();
  return row < 0 ? 0 : static_cast<size_t>(row);
}
