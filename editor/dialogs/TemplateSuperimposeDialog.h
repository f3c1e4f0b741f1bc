#pragma once
// Template Superimpose: the folder's templates as a column of thumbnails,
// the picture (or, once a template is applied, the composition) in the
// preview, where the photo can be zoomed out, zoomed in or panned inside the
// template's window. OK stays disabled until a template has been applied.

#include <wx/dialog.h>

#include <memory>
#include <string>

#include "editor/core/templates/TemplateList.h"
#include "imagecore/base/ShortRect.h"

class Image;
class TemplateImage;
class wxBitmapButton;
class wxButton;
class wxListCtrl;
class wxStaticBitmap;

class TemplateSuperimposeDialog : public wxDialog {
 public:
  static constexpr int kPreviewWidth = 320;
  static constexpr int kPreviewHeight = 240;
  static constexpr int kThumbWidth = 96;
  static constexpr int kThumbHeight = 72;
  // What a click in the preview does once a template is applied.
  enum Mode { kZoomOut = 0, kZoomIn = 1, kPan = 2 };

  // Borrows both for its life. An empty folder means the last one chosen
  // with Browse in this run, else the program's own templates.
  TemplateSuperimposeDialog(TemplateImage& target, Image& source, const std::string& folder, wxWindow* parent);
  ~TemplateSuperimposeDialog() override;

  // Lists the folder's templates again.
  void Scan();
  // Composes the selected template over the picture; false when it cannot
  // be read or adopted (nothing changes then).
  bool ApplySelected();
  // A click in the preview at client point (x, y): zooms or starts a pan by
  // the mode; a drag moves the photo by the pan.
  void ClickPreview(int x, int y);
  void DragPreview(int x, int y);
  // The pointer over the preview: the mode's cursor over the composition.
  void ShowCursorAt(int x, int y);

  // The mode button pressed: its picture turns to the selected one.
  void ChooseMode(Mode mode);
  Mode GetMode() const { return mode_; }

  wxListCtrl* Templates() const { return list_; }
  wxBitmapButton* ModeButton(Mode mode) const { return modeButtons_[mode]; }
  wxButton* OkButton() const { return ok_; }
  wxStaticBitmap* Preview() const { return preview_; }
  const std::string& Folder() const { return folder_; }

 private:
  void DrawPreview();
  void ShowModeButtons();
  void OnBrowse();
  // The client point in composition coordinates; false outside the picture.
  bool ToComposition(int x, int y, int16_t& cx, int16_t& cy) const;

  TemplateImage& target_;
  Image& source_;
  std::string folder_;
  TemplateList templates_;
  bool applied_ = false;
  ShortRect fitted_;
  int16_t lastX_ = 0;
  int16_t lastY_ = 0;
  wxListCtrl* list_ = nullptr;
  wxStaticBitmap* preview_ = nullptr;
  wxButton* ok_ = nullptr;
  Mode mode_ = kPan;
  wxBitmapButton* modeButtons_[3] = {};
};

// Runs the dialog on the command's composite and the picture, listing the
// folder's templates (empty: as the dialog chooses): 0 for OK.
int RunTemplateSuperimposeDialog(TemplateImage& target, Image& source, const std::string& folder = std::string());
