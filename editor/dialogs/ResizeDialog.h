#pragma once
// The Resize dialog: the picture's current size, the new width and height
// with their spins, and the check box that keeps the aspect ratio from the
// side edited last. No preview.

#include <wx/dialog.h>

#include <memory>
#include <string>

#include "editor/core/commands/ParameterDialog.h"
#include "editor/core/dialogs/ResizeModel.h"

class wxCheckBox;
class wxSpinCtrl;
class wxStaticText;

class ResizeDialog : public wxDialog, public ParameterDialog {
 public:
  explicit ResizeDialog(wxWindow* parent);

  void SetCommand(ImageCommand& command, Image* source) override;
  void SetParams(const void* block) override;
  int RunModal() override;
  void GetParams(void* block) override;

  // OK's check: false, after the prompt, unless both sides are in range.
  bool AcceptValues();

  wxSpinCtrl* WidthEdit() const { return width_; }
  wxSpinCtrl* HeightEdit() const { return height_; }
  wxCheckBox* KeepAspect() const { return keep_; }
  wxStaticText* CurrentWidth() const { return currentWidth_; }

 private:
  void Typed(bool width, const std::string& text);
  void Refill();

  std::unique_ptr<ResizeModel> model_;
  wxStaticText* currentWidth_ = nullptr;
  wxStaticText* currentHeight_ = nullptr;
  wxSpinCtrl* width_ = nullptr;
  wxSpinCtrl* height_ = nullptr;
  wxCheckBox* keep_ = nullptr;
  bool refilling_ = false;
};
