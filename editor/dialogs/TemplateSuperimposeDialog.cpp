#include "editor/dialogs/TemplateSuperimposeDialog.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/bmpbuttn.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "editor/dialogs/PreviewBitmap.h"
#include "editor/tools/ToolCursors.h"
#include "framework/drawing/EmbeddedPicture.h"
#include "fileformats/ReadNewImage.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/TemplateImage.h"
#include "imagecore/tmm/TiledImage.h"

// The mode buttons' pictures, each mode's plain one and then its selected one.
extern const unsigned char kModeButtonPictures[];
extern const size_t kModeButtonPicturesSize;

namespace {

// The folder chosen last with Browse, for the next dialog of this run.
std::string& LastFolder() {
  static std::string folder;
  return folder;
}

std::string ProgramTemplates() {
  const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
  return TemplateList::ProgramFolder(program.GetPath().ToStdString());
}

// The composition is shown reduced by this.
constexpr int16_t kPreviewReduction = 3;

constexpr int kModeButtonSize = 20;
constexpr int kModeButtonIds[] = {1004, 1002, 1001};

wxBitmap ModeButtonPicture(int mode, bool selected) {
  static const wxImage strip = LoadEmbeddedPicture(kModeButtonPictures, kModeButtonPicturesSize);
  if (!strip.IsOk())
    return wxBitmap(kModeButtonSize, kModeButtonSize);
  const int column = 2 * mode + (selected ? 1 : 0);
  return wxBitmap(strip.GetSubImage(wxRect(column * kModeButtonSize, 0, kModeButtonSize, kModeButtonSize)));
}

}  // namespace

TemplateSuperimposeDialog::TemplateSuperimposeDialog(TemplateImage& target, Image& source, const std::string& folder, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Template Superimpose"),
      target_(target),
      source_(source),
      folder_(!folder.empty() ? folder : !LastFolder().empty() ? LastFolder() : ProgramTemplates()) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  list_ = new wxListCtrl(this, 1005, wxDefaultPosition, wxSize(kThumbWidth + 48, kPreviewHeight + 20),
                         wxLC_ICON | wxLC_SINGLE_SEL | wxLC_ALIGN_TOP);
  body->Add(list_, 0, wxEXPAND | wxALL, 4);
  auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, "Result Preview");
  preview_ = new wxStaticBitmap(frame->GetStaticBox(), 100, wxBitmap(kPreviewWidth, kPreviewHeight));
  preview_->SetMinSize(wxSize(kPreviewWidth, kPreviewHeight));
  frame->Add(preview_, 0, wxALL, 4);
  body->Add(frame, 0, wxALL, 4);
  top->Add(body);

  auto* modes = new wxBoxSizer(wxHORIZONTAL);
  const char* const tips[] = {"Zoom Out", "Zoom In", "Pan"};
  for (const Mode mode : {kZoomOut, kZoomIn, kPan}) {
    modeButtons_[mode] = new wxBitmapButton(this, kModeButtonIds[mode], ModeButtonPicture(mode, false));
    modeButtons_[mode]->SetToolTip(tips[mode]);
    modeButtons_[mode]->Bind(wxEVT_BUTTON, [this, mode](wxCommandEvent&) { ChooseMode(mode); });
    modes->Add(modeButtons_[mode], 0, wxALL, 4);
  }
  ShowModeButtons();
  auto* browse = new wxButton(this, 3, "Browse...");
  auto* apply = new wxButton(this, 4, "Apply");
  modes->AddStretchSpacer();
  modes->Add(browse, 0, wxALL, 4);
  modes->Add(apply, 0, wxALL, 4);
  top->Add(modes, 0, wxEXPAND);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  ok_ = static_cast<wxButton*>(FindWindow(wxID_OK));
  ok_->Disable();
  SetSizerAndFit(top);

  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
  apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplySelected(); });
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { ApplySelected(); });
  preview_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { ClickPreview(event.GetX(), event.GetY()); });
  preview_->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    if (event.LeftIsDown())
      DragPreview(event.GetX(), event.GetY());
    ShowCursorAt(event.GetX(), event.GetY());
  });
  Scan();
  DrawPreview();
}

TemplateSuperimposeDialog::~TemplateSuperimposeDialog() = default;

void TemplateSuperimposeDialog::Scan() {
  wxBusyCursor busy;
  templates_.Scan(folder_);
  list_->DeleteAllItems();
  auto* images = new wxImageList(kThumbWidth, kThumbHeight, false);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  for (size_t index = 0; index < templates_.Count(); ++index) {
    Image* thumbnail = templates_.Thumbnail(index);
    ShortRect cell(0, 0, kThumbWidth, kThumbHeight);
    if (thumbnail)
      thumbnail->FitRectToAspect(cell);
    images->Add(PreviewBitmap(thumbnail, cell, kThumbWidth, kThumbHeight, face));
  }
  list_->AssignImageList(images, wxIMAGE_LIST_NORMAL);
  for (size_t index = 0; index < templates_.Count(); ++index)
    list_->InsertItem(static_cast<long>(index), wxFileName(templates_.PathAt(index)).GetName(),
                      static_cast<int>(index));
  if (templates_.Count() > 0)
    list_->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

bool TemplateSuperimposeDialog::ApplySelected() {
  const long selected = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (selected < 0 || static_cast<size_t>(selected) >= templates_.Count())
    return false;
  wxBusyCursor busy;
  std::unique_ptr<Image> picture = ReadNewImage(templates_.FileAt(static_cast<size_t>(selected)), nullptr);
  if (!picture || target_.SetTemplate(std::move(picture)) != kStatusOk)
    return false;
  applied_ = true;
  target_.SetPreviewReduction(kPreviewReduction);
  target_.SetPhoto(source_, std::make_unique<TiledImage>(), 1);
  ok_->Enable();
  DrawPreview();
  return true;
}

void TemplateSuperimposeDialog::ChooseMode(Mode mode) {
  mode_ = mode;
  ShowModeButtons();
}

void TemplateSuperimposeDialog::ShowModeButtons() {
  for (const Mode mode : {kZoomOut, kZoomIn, kPan})
    modeButtons_[mode]->SetBitmap(ModeButtonPicture(mode, mode == mode_));
}

void TemplateSuperimposeDialog::DrawPreview() {
  Image& shown = applied_ ? static_cast<Image&>(target_) : source_;
  fitted_ = ShortRect(2, 2, kPreviewWidth - 2, kPreviewHeight - 2);
  shown.FitRectToAspect(fitted_);
  preview_->SetBitmap(PreviewBitmap(&shown, fitted_, kPreviewWidth, kPreviewHeight,
                                    wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
}

bool TemplateSuperimposeDialog::ToComposition(int x, int y, int16_t& cx, int16_t& cy) const {
  if (!applied_ || !fitted_.Contains(static_cast<int16_t>(x), static_cast<int16_t>(y)))
    return false;
  const double scale = static_cast<double>(fitted_.right - fitted_.left) / target_.Width();
  cx = static_cast<int16_t>((x - fitted_.left) / scale);
  cy = static_cast<int16_t>((y - fitted_.top) / scale);
  return true;
}

void TemplateSuperimposeDialog::ClickPreview(int x, int y) {
  int16_t cx = 0, cy = 0;
  if (!ToComposition(x, y, cx, cy))
    return;
  lastX_ = cx;
  lastY_ = cy;
  if (mode_ != kPan) {
    if (target_.ZoomPhoto(cx, cy, mode_ == kZoomIn ? 1.1 : 0.9))
      DrawPreview();
  }
}

void TemplateSuperimposeDialog::ShowCursorAt(int x, int y) {
  constexpr int kModeCursors[] = {kCursorZoomOut, kCursorZoomIn, kCursorMove};
  int16_t cx = 0, cy = 0;
  preview_->SetCursor(ToolCursor(ToComposition(x, y, cx, cy) ? kModeCursors[mode_] : kCursorArrow));
}

void TemplateSuperimposeDialog::DragPreview(int x, int y) {
  int16_t cx = 0, cy = 0;
  if (mode_ != kPan || !ToComposition(x, y, cx, cy))
    return;
  if ((cx != lastX_ || cy != lastY_) &&
      target_.MovePhoto(static_cast<int16_t>(lastX_ - cx), static_cast<int16_t>(lastY_ - cy)))
    DrawPreview();
  lastX_ = cx;
  lastY_ = cy;
}

void TemplateSuperimposeDialog::OnBrowse() {
  wxDirDialog chooser(this, "Choose the templates folder", wxString::FromUTF8(LastFolder()));
  if (chooser.ShowModal() != wxID_OK)
    return;
  LastFolder() = chooser.GetPath().ToStdString();
  folder_ = LastFolder();
  Scan();
}

int RunTemplateSuperimposeDialog(TemplateImage& target, Image& source, const std::string& folder) {
  TemplateSuperimposeDialog dialog(target, source, folder, nullptr);
  return dialog.ShowModal() == wxID_OK ? 0 : 1;
}
