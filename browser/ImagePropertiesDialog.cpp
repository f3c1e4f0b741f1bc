#include "browser/ImagePropertiesDialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "browser/PicturePropertyPanels.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/CatalogPictureProperties.h"
#include "editor/core/document/PictureProperties.h"

namespace {

const wxSize kThumbnailBox(162, 122);

wxString Shown(const TextString& text, bool notAvailableWhenEmpty) {
  const char* value = text.Text();
  if ((!value || !*value) && notAvailableWhenEmpty)
    return wxString::FromUTF8(browser::TextWithValue(browser::kStringNotAvailable, "n/a"));
  return wxString::FromUTF8(value ? value : "");
}

// A labelled value in a two-column grid.
void AddRow(wxWindow* parent, wxFlexGridSizer* grid, const char* label, int id, const TextString& value,
            bool notAvailableWhenEmpty = true) {
  grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxStaticText(parent, id, Shown(value, notAvailableWhenEmpty)), 0, wxALIGN_CENTER_VERTICAL);
}

wxStaticBoxSizer* Group(wxWindow* parent, const char* title, wxFlexGridSizer*& grid) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
  grid = new wxFlexGridSizer(2, 4, 8);
  grid->AddGrowableCol(1);
  group->Add(grid, 1, wxEXPAND | wxALL, 4);
  return group;
}

}  // namespace

ImagePropertiesDialog::ImagePropertiesDialog(wxWindow* parent, const PictureProperties& values, bool commentReadOnly,
                                             bool showProtect)
    : wxDialog(parent, wxID_ANY, "Property", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX),
      values_(values),
      protected_(values.ProtectedFlag() != 0) {
  comment_ = values.CommentText().Text() ? values.CommentText().Text() : "";
  wxFlexGridSizer* grid = nullptr;

  auto* file = Group(this, "File", grid);
  AddRow(this, grid, "Name:", kIdFileName, values.FileNameText());
  AddRow(this, grid, "Format:", kIdFormat, values.FormatText());
  AddRow(this, grid, "Size:", kIdFileSize, values.FileSizeText());
  AddRow(this, grid, "Updated Date:", kIdFileDate, values.FileDateText());
  const char* folder = values.LocationText().Text();
  if (values.DialogValue() != 0 && folder && *folder) {
    grid->Add(new wxStaticText(this, wxID_ANY, "Location:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdFolder, wxString::FromUTF8(folder), wxDefaultPosition, wxSize(260, -1),
                             wxTE_READONLY),
              1, wxEXPAND);
  }

  auto* image = Group(this, "Image", grid);
  AddRow(this, grid, "Color Depth:", kIdColorDepth, values.ColorDepthText());
  AddRow(this, grid, "Image Size:", kIdPixelSize, values.PixelSizeText());
  AddRow(this, grid, "Created Date:", kIdDateTaken, values.DateTakenText(), false);
  grid->Add(new wxStaticText(this, wxID_ANY, "Mode:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new ModeLinePanel(this, kIdMode, browser::PictureModeLine(values)));

  auto* camera = Group(this, "Camera", grid);
  AddRow(this, grid, "Camera ID:", kIdCameraId, values.CameraIdText());
  AddRow(this, grid, "Manufacturer:", kIdManufacturer, values.ManufacturerText());
  if (showProtect) {
    grid->Add(new wxStaticText(this, wxID_ANY, "Attribute:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    protectBox_ = new wxCheckBox(this, kIdProtect, "Protect");
    protectBox_->SetValue(protected_);
    row->Add(protectBox_, 0, wxALIGN_CENTER_VERTICAL);
    browser::ModeLine mark;
    if (protected_)
      mark.icons.push_back(browser::kIconProtected);
    row->Add(new ModeLinePanel(this, kIdProtectIcon, mark), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 8);
    grid->Add(row);
  }

  auto* comment = new wxStaticBoxSizer(wxVERTICAL, this, "Comment");
  commentEdit_ = new wxTextCtrl(this, kIdComment, wxString::FromUTF8(comment_), wxDefaultPosition, wxSize(-1, 60),
                                wxTE_MULTILINE | wxTE_PROCESS_ENTER | (commentReadOnly ? wxTE_READONLY : 0));
  commentEdit_->SetMaxLength(browser::kMaxCommentChars);
  comment->Add(commentEdit_, 1, wxEXPAND | wxALL, 4);

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(file, 0, wxEXPAND | wxBOTTOM, 6);
  left->Add(image, 0, wxEXPAND | wxBOTTOM, 6);
  left->Add(camera, 0, wxEXPAND);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(left, 1, wxEXPAND | wxRIGHT, 8);
  top->Add(new ThumbnailPanel(this, kIdThumbnail, values.Thumbnail(), kThumbnailBox), 0);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(top, 0, wxEXPAND | wxALL, 8);
  column->Add(comment, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(column);

  Bind(wxEVT_CLOSE_WINDOW, &ImagePropertiesDialog::OnClose, this);
  Bind(wxEVT_CHAR_HOOK, &ImagePropertiesDialog::OnCharHook, this);
}

void ImagePropertiesDialog::Apply() {
  if (commentEdit_->IsModified()) {
    const std::string edited = browser::CutComment(commentEdit_->GetValue().utf8_string());
    if (browser::IsCommentChanged(comment_, edited)) {
      comment_ = edited;
      commentChanged_ = true;
    }
  }
  if (protectBox_)
    protected_ = protectBox_->GetValue();
}

void ImagePropertiesDialog::OnClose(wxCloseEvent&) {
  Apply();
  EndModal(wxID_OK);
}

void ImagePropertiesDialog::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE) {
    EndModal(wxID_CANCEL);
    return;
  }
  event.Skip();
}

bool RunPicturePropertiesDialog(wxWindow* parent, PictureProperties& values, bool commentReadOnly) {
  ImagePropertiesDialog dialog(parent, values, commentReadOnly, false);
  dialog.ShowModal();
  if (!dialog.IsCommentChanged())
    return false;
  values.SetCommentText(TextString(dialog.GetComment().c_str()));
  return true;
}
