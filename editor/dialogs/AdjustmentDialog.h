#pragma once
// The dialog of an adjustment command: its slider(s) and edit(s), and the
// picture twice, "Original" and "New", the new one redrawn through the
// command after each change. Changes that come faster than a preview is
// computed are coalesced: only the latest is drawn.

#include <wx/dialog.h>

#include <vector>

#include "editor/core/commands/ParameterDialog.h"
#include "editor/core/dialogs/AdjustmentModel.h"
#include "editor/core/dialogs/AdjustmentPreview.h"
#include "editor/core/dialogs/LatestOnly.h"

class wxSlider;
class wxStaticBitmap;
class wxTextCtrl;

class AdjustmentDialog : public wxDialog, public ParameterDialog {
 public:
  // The preview frames' size.
  static constexpr int kFrameWidth = 200;
  static constexpr int kFrameHeight = 150;
  // Window ids of the controls.
  static constexpr int kOriginalId = 100;
  static constexpr int kNewId = 101;
  static constexpr int kFirstSliderId = 110;
  static constexpr int kFirstEditId = 113;
  static constexpr int kResetId = 119;

  AdjustmentDialog(Adjustment kind, wxWindow* parent);

  void SetCommand(ImageCommand& command, Image* source) override;
  void SetParams(const void* block) override;
  // Prepares the previews and fills the controls first.
  int RunModal() override;
  void GetParams(void* block) override;

  // The previews and the controls' values, before the dialog is shown.
  void Initialise();
  // OK's check: false, after the prompt, when an edit holds no valid value.
  bool AcceptValues();

  const AdjustmentModel& Model() const { return model_; }
  wxSlider* Slider(int channel) const { return sliders_.at(channel); }
  wxTextCtrl* Edit(int channel) const { return edits_.at(channel); }
  wxStaticBitmap* Original() const { return original_; }
  wxStaticBitmap* New() const { return new_; }
  // Previews computed so far (each drawing of the after picture).
  int PreviewsDrawn() const { return previewsDrawn_; }

 private:
  void OnSlider(int channel);
  void OnEdit(int channel);
  void OnReset();
  void OnOk();
  void RefillControls();
  // Asks for the after preview; a burst of asks draws once, with the last.
  void RequestPreview();
  void DrawPreview();

  AdjustmentModel model_;
  ImageCommand* command_ = nullptr;  // borrowed
  Image* source_ = nullptr;          // borrowed
  PreviewLayout layout_;
  AdjustmentPreview preview_;
  LatestOnly<AdjustmentBlock> pending_;
  std::vector<wxSlider*> sliders_;
  std::vector<wxTextCtrl*> edits_;
  wxStaticBitmap* original_ = nullptr;
  wxStaticBitmap* new_ = nullptr;
  bool initialised_ = false;
  int previewsDrawn_ = 0;
};
