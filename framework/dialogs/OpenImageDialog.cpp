#include "framework/dialogs/OpenImageDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/filectrl.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <sys/stat.h>

#include <algorithm>

#include "fileformats/FileFormatRegistry.h"
#include "fileformats/SDXImageDocFile.h"
#include "framework/drawing/CenterWindowHandle.h"
#include "framework/drawing/DeviceThumbnailCanvas.h"
#include "framework/drawing/ScreenDevice.h"
#include "framework/drawing/WxDeviceContext.h"
#include "framework/app/DocumentKinds.h"
#include "framework/app/FrameworkApp.h"
#include "framework/app/FrameworkStrings.h"
#include "framework/dialogs/FileDialogText.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/DiskFile.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kPreviewSide = 160;
OpenImageDialog* g_current = nullptr;  // interface thread only

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::unique_ptr<SDXDocumentFile> FileFor(const std::string& path, uint32_t mask) {
  if (!IsRegularFile(path))
    return nullptr;
  DiskFile stream(PathName(path.c_str()));
  return std::unique_ptr<SDXDocumentFile>(CreateImageDocFileForFile(stream, mask, true, true));
}

// The preview area reduced to a centred square, inset by 2 pixels.
ShortRect PreviewSquare(const wxSize& size) {
  int left = 0, top = 0, side = std::min(size.x, size.y);
  left = (size.x - side) / 2;
  top = (size.y - side) / 2;
  return ShortRect(static_cast<int16_t>(left + 2), static_cast<int16_t>(top + 2),
                   static_cast<int16_t>(left + side - 2), static_cast<int16_t>(top + side - 2));
}

}  // namespace

OpenImageDialog::OpenImageDialog() {
  // A stopped run delivers nothing, so the thumbnail belongs to file_.
  decoder_ = framework::MakePreviewDecoder([this](std::unique_ptr<Image> thumbnail) {
    if (file_ && thumbnail)
      file_->SetThumbnail(thumbnail.release());
    if (preview_)
      preview_->Refresh();
  });
  timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnPreviewTimer(); });
}

OpenImageDialog::~OpenImageDialog() {
  timer_.Stop();
  DiscardFile();
  if (g_current == this)
    g_current = nullptr;
}

OpenImageDialog* OpenImageDialog::Current() { return g_current; }

void OpenImageDialog::DiscardFile() {
  decoder_->Stop();
  file_.reset();
  previewShown_ = false;
  decodeTried_ = false;
}

std::unique_ptr<SDXDocumentFile> OpenImageDialog::Run(uint32_t formatMask) {
  std::unique_ptr<FileFormatList> formats(ListFileFormats(formatMask));
  if (!formats)
    return nullptr;
  const auto types = framework::OpenDialogTypes(*formats);
  formatMask_ = formatMask;
  FrameworkApp* app = FrameworkApp::Instance();
  const wxString folder = app ? wxString::FromUTF8(app->GetCurrentFolder().Text()) : wxString();

  wxDialog dialog(app ? app->GetTopWindow() : nullptr, wxID_ANY,
                  wxString::FromUTF8(framework::FrameworkString(framework::kStringFileDialogTitle)),
                  wxDefaultPosition, wxSize(760, 480), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  window_ = &dialog;
  files_ = new wxFileCtrl(&dialog, wxID_ANY, folder, wxString(), wxString::FromUTF8(framework::Wildcard(types)),
                          wxFC_OPEN);
  files_->SetFilterIndex(static_cast<int>(types.size()) - 1);
  preview_ = new wxPanel(&dialog, wxID_ANY, wxDefaultPosition, wxSize(kPreviewSide, kPreviewSide), wxBORDER_SIMPLE);
  preview_->SetBackgroundStyle(wxBG_STYLE_PAINT);
  preview_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintPreview(); });
  files_->Bind(wxEVT_FILECTRL_SELECTIONCHANGED, [this](wxFileCtrlEvent&) { OnSelectionChanged(); });
  files_->Bind(wxEVT_FILECTRL_FILEACTIVATED, [this](wxFileCtrlEvent&) { Confirm(); });

  // The thumbnail button and the resolution controls stay hidden; the
  // clipboard button has no action.
  auto* side = new wxBoxSizer(wxVERTICAL);
  side->Add(preview_, 0, wxTOP, 26);
  side->Add(new wxButton(&dialog, kThumbnailButtonId, "Show Thumbnail"), 0, wxEXPAND | wxTOP, 6);
  side->Add(new wxStaticText(&dialog, kResolutionLabelId, "&PCD Resolution:"), 0, wxTOP, 6);
  side->Add(new wxChoice(&dialog, kResolutionComboId), 0, wxEXPAND | wxTOP, 2);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(files_, 1, wxEXPAND | wxALL, 6);
  row->Add(side, 0, wxRIGHT, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(&dialog, kClipboardButtonId, "&Clipboard"), 0, wxALIGN_CENTER_VERTICAL);
  buttons->AddStretchSpacer();
  buttons->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(row, 1, wxEXPAND);
  column->Add(buttons, 0, wxEXPAND | wxALL, 6);
  dialog.SetSizer(column);
  dialog.Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Confirm(); }, wxID_OK);
  dialog.Bind(wxEVT_INIT_DIALOG, [this, &dialog](wxInitDialogEvent& event) {
    DiscardFile();
    CenterWindowHandle(&dialog);
    for (int id : {kResolutionComboId, kResolutionLabelId, kThumbnailButtonId})
      dialog.FindWindow(id)->Hide();
    dialog.Layout();
    event.Skip();
  });

  g_current = this;
  result_ = nullptr;
  const int answer = dialog.ShowModal();
  g_current = nullptr;
  timer_.Stop();
  if (answer != wxID_OK)
    DiscardFile();
  window_ = nullptr;
  files_ = nullptr;
  preview_ = nullptr;
  if (wxWindow* top = app ? app->GetTopWindow() : nullptr)
    top->Update();
  return std::move(result_);
}

void OpenImageDialog::SelectPath(const std::string& path) {
  if (files_)
    files_->SetPath(wxString::FromUTF8(path));
}

std::string OpenImageDialog::SelectedPath() const {
  return files_ ? std::string(files_->GetPath().utf8_str()) : std::string();
}

void OpenImageDialog::Confirm() {
  if (window_ && Finish())
    window_->EndModal(wxID_OK);
}

void OpenImageDialog::Cancel() {
  if (window_)
    window_->EndModal(wxID_CANCEL);
}

bool OpenImageDialog::Finish() {
  const std::string chosen = SelectedPath();
  if (chosen.empty())
    return false;
  if (!file_ || chosen != currentPath_) {
    DiscardFile();
    file_ = FileFor(chosen, formatMask_);
    currentPath_ = chosen;
  }
  if (!file_) {
    platform::ShowMessageBox(framework::FrameworkString(framework::kStringUnknownFileType), GetAppCaption(),
                             platform::kMbOk);
    return false;
  }
  decoder_->Stop();
  result_ = std::move(file_);
  if (FrameworkApp* app = FrameworkApp::Instance())
    app->SetCurrentFolder(chosen.c_str());
  return true;
}

void OpenImageDialog::OnSelectionChanged() {
  DiscardFile();
  currentPath_ = SelectedPath();
  file_ = FileFor(currentPath_, formatMask_);
  const int delay = 2 * std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC), 1);
  if (!timer_.Start(delay, wxTIMER_ONE_SHOT) && preview_)
    preview_->Refresh();
}

void OpenImageDialog::OnPreviewTimer() {
  timer_.Stop();
  if (preview_)
    preview_->Refresh();
}

void OpenImageDialog::PaintPreview() {
  wxPaintDC dc(preview_);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  previewShown_ = false;
  // While the worker decodes, the file is the worker's.
  if (!file_ || timer_.IsRunning() || decoder_->Running())
    return;
  framework::WxDeviceContext context(dc);
  ScreenDevice device;
  device.Attach(&context);
  DeviceThumbnailCanvas canvas(device);
  previewShown_ = file_->DrawThumbnail(canvas, PreviewSquare(preview_->GetClientSize()), false) == 1;
  device.Detach();
  const FileFormatId id = file_->GetFormatId();
  if (!previewShown_ && !decodeTried_ && !file_->GetThumbnail() && KindsMatch(id, kImageDocumentKind))
    decodeTried_ = decoder_->Start(static_cast<SDXImageDocFile*>(file_.get()));
}
