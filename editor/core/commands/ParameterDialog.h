#pragma once
// The parameter dialogs of the image commands. The editor's windows make
// them (SetParameterDialogMaker); the library only asks for one by its
// dialog id, so the commands run without wx.

#include <cstdint>
#include <functional>
#include <memory>

class Image;
class ImageCommand;

class ParameterDialog {
 public:
  virtual ~ParameterDialog() = default;
  // The command whose preview the dialog draws, and the picture it works on
  // (borrowed for the dialog's life).
  virtual void SetCommand(ImageCommand& command, Image* source) = 0;
  virtual void SetParams(const void* block) = 0;
  // 0 for OK, nonzero for Cancel.
  virtual int RunModal() = 0;
  virtual void GetParams(void* block) = 0;
};

// Makes the dialog of an id; null when there is none.
using ParameterDialogMaker = std::function<std::unique_ptr<ParameterDialog>(int32_t dialogId)>;

// Installed by the program; an empty maker leaves the commands without
// dialogs. User-interface thread only.
void SetParameterDialogMaker(ParameterDialogMaker maker);

// Runs the dialog of `dialogId` on the command's parameter block: the dialog
// gets the block and, on OK, writes it back. The dialog's answer; the base
// command's refusal when no dialog can be made.
int32_t RunParameterDialog(ImageCommand& command, int32_t dialogId);
