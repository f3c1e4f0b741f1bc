#pragma once
// The Open dialog: a file control listing the registered image formats
// (with "All application files" preselected) beside a preview square that
// shows the selected picture's thumbnail once the selection has rested for
// twice the double-click time. It hands back an image-file object bound to
// the chosen file, which the caller owns. The preview's decode runs on the
// preview worker's thread; the dialog leaves the file alone meanwhile.

#include <wx/filectrl.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <string>

#include "framework/dialogs/PreviewDecoder.h"

class SDXDocumentFile;
class wxDialog;
class wxPanel;

class OpenImageDialog {
 public:
  // Controls beside the file control.
  static constexpr int kThumbnailButtonId = 13580;
  static constexpr int kResolutionComboId = 13591;
  static constexpr int kResolutionLabelId = 13592;
  static constexpr int kClipboardButtonId = 1139;

  OpenImageDialog();
  ~OpenImageDialog();
  OpenImageDialog(const OpenImageDialog&) = delete;
  OpenImageDialog& operator=(const OpenImageDialog&) = delete;

  // The object of the chosen file, or null (cancelled, or "Unknown file type
  // or invalid file format" shown). The chosen file's folder becomes the
  // application's current folder.
  std::unique_ptr<SDXDocumentFile> Run(uint32_t formatMask);

  // The dialog being shown, or null.
  static OpenImageDialog* Current();

  // What a user does: selects a file in the control, presses Open or Cancel.
  void SelectPath(const std::string& path);
  std::string SelectedPath() const;
  void Confirm();
  void Cancel();

  // The object made for the selection, or null.
  SDXDocumentFile* SelectionFile() const { return file_.get(); }
  const std::string& CurrentPath() const { return currentPath_; }
  // Whether the preview square shows a thumbnail.
  bool PreviewShown() const { return previewShown_; }
  wxDialog* Window() const { return window_; }

 private:
  void OnSelectionChanged();
  void OnPreviewTimer();
  void PaintPreview();
  // Stops the decode and deletes the object.
  void DiscardFile();
  bool Finish();

  std::string currentPath_;
  wxTimer timer_;
  std::unique_ptr<SDXDocumentFile> file_;
  uint32_t formatMask_ = 0;
  std::unique_ptr<framework::PreviewDecoder> decoder_;
  wxDialog* window_ = nullptr;
  wxFileCtrl* files_ = nullptr;
  wxPanel* preview_ = nullptr;
  std::unique_ptr<SDXDocumentFile> result_;
  bool previewShown_ = false;
  bool decodeTried_ = false;  // a decode of the current file was started
};
