/*
 * Builds a modal folder picker from a directory tree, a hint line and two buttons, and turns the
 * tree's selection into a UTF-8 folder path. The filter list is loaded once, before the tree,
 * which takes both its filter text and its starting filter from it. ChooseFolder runs the dialog
 * and then reads the selection through SelectedFolder.
 */
#include "diskserver/gui/CollectionNewDialog.h"

#include <wx/button.h>
#include <wx/dirctrl.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "diskserver/DiskServerStrings.h"
#include "imagecore/base/TextString.h"

namespace {

// The filter text of the tree: description|patterns|description|patterns...
wxString FilterText(const std::vector<FileTypeFilter>& filters) {
  wxString text;
  for (const FileTypeFilter& filter : filters) {
    // The separator goes between pairs only: two filters give "A|*.a|B|*.b", so the tree's filter
    // index equals the index in `filters`.
    if (!text.empty())
      text += "|";
    text += wxString::FromUTF8(filter.description) + "|" + wxString::FromUTF8(filter.patterns);
  }
  return text;
}

wxString LoadText(unsigned id) {
  TextString text;
  text.LoadString(id);
  return wxString::FromUTF8(text.Text());
}

}  // namespace

CollectionNewDialog::CollectionNewDialog(wxWindow* parent, int32_t flags)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(520, 460),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      filters_(CollectionFileTypeFilters()),
      options_(static_cast<uint16_t>(flags & 1)) {
  tree_ = new wxGenericDirCtrl(this, wxID_ANY, wxFileName::GetHomeDir(), wxDefaultPosition, wxDefaultSize,
                               wxDIRCTRL_SHOW_FILTERS | wxDIRCTRL_3D_INTERNAL, FilterText(filters_),
                               static_cast<int>(DefaultCollectionFilter(filters_)));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Proportion 1 gives the tree all the extra height when the dialog is resized.
  sizer->Add(tree_, 1, wxEXPAND | wxALL, 8);
  sizer->Add(new wxStaticText(this, wxID_ANY, LoadText(kStrChooseFolderHint)), 0, wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK, "&Open"));
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->Realize();
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizer(sizer);
  CentreOnScreen();
}

bool CollectionNewDialog::ChooseFolder(std::string& folder) {
  // Open with nothing selected also answers false, so true always comes with a folder.
  const bool chosen = ShowModal() == wxID_OK;
  folder = chosen ? SelectedFolder() : std::string();
  return chosen && !folder.empty();
}

std::string CollectionNewDialog::SelectedFolder() const {
  const wxString path = tree_->GetPath();
  if (path.empty())
    return {};
  // A selected file answers its folder.
  const wxString folder = wxDirExists(path) ? path : wxFileName(path).GetPath();
  return std::string(folder.utf8_str());
}

void CollectionNewDialog::SelectPath(const std::string& path) { tree_->SetPath(wxString::FromUTF8(path)); }
