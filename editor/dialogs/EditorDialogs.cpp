#include "editor/dialogs/EditorDialogs.h"

#include "editor/core/commands/DialogIds.h"
#include "editor/core/commands/TemplateSuperimposeCommand.h"
#include "editor/dialogs/AdjustmentDialog.h"
#include "editor/dialogs/ResizeDialog.h"
#include "editor/dialogs/TemplateSuperimposeDialog.h"

std::unique_ptr<ParameterDialog> MakeEditorDialog(int32_t dialogId) {
  static constexpr struct {
    int32_t id;
    Adjustment kind;
  } kAdjustments[] = {
      {kBlurDialog, Adjustment::kBlur},         {kBrightnessDialog, Adjustment::kBrightness},
      {kEdgeDialog, Adjustment::kEdge},         {kColorBalanceDialog, Adjustment::kColorBalance},
      {kContrastDialog, Adjustment::kContrast}, {kGammaDialog, Adjustment::kGamma},
      {kSharpenDialog, Adjustment::kSharpen},
  };
  for (const auto& adjustment : kAdjustments)
    if (adjustment.id == dialogId)
      return std::make_unique<AdjustmentDialog>(adjustment.kind, nullptr);
  if (dialogId == kResizeDialog)
    return std::make_unique<ResizeDialog>(nullptr);
  return nullptr;
}

void InstallEditorDialogs() {
  SetParameterDialogMaker(MakeEditorDialog);
  TemplateSuperimposeCommand::SetDialog(
      [](TemplateImage& composite, Image& picture) { return RunTemplateSuperimposeDialog(composite, picture); });
}
