/*
 * Runs a command's dialog on a copy of its parameter block. The copy is written back only on
 * answer 0, so a cancelled dialog stores nothing in the command.
 */
#include "editor/core/commands/ParameterDialog.h"

#include <vector>

#include "editor/core/commands/ImageCommand.h"

namespace {
ParameterDialogMaker& Maker() {
  static ParameterDialogMaker maker;
  return maker;
}
}  // namespace

void SetParameterDialogMaker(ParameterDialogMaker maker) { Maker() = std::move(maker); }

int32_t RunParameterDialog(ImageCommand& command, int32_t dialogId) {
  std::unique_ptr<ParameterDialog> dialog = Maker() ? Maker()(dialogId) : nullptr;
  // The qualified call bypasses the virtual override, which for a filter command would lead
  // straight back here.
  if (!dialog)
    return command.ImageCommand::RunDialog();
  std::vector<uint8_t> block(command.ParamSize());
  command.GetParams(block.data());
  dialog->SetCommand(command, command.Source());
  dialog->SetParams(block.data());
  const int answer = dialog->RunModal();
  if (answer == 0) {
    dialog->GetParams(block.data());
    command.SetParams(block.data());
  }
  return answer;
}
