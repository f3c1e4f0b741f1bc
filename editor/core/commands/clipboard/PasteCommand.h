#pragma once
// Paste: the clipboard's picture as a new floating piece, selected whole.
// A piece still floating is merged first.

#include "editor/core/commands/CommandParams.h"

class PasteCommand : public CommandWithoutParams {
 public:
  PasteCommand();

  // While the clipboard holds a picture.
  bool IsEnabled(Image* workingImage, bool floatingSelection) override;
  // Shows why a picture on the clipboard cannot be pasted.
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;
};
