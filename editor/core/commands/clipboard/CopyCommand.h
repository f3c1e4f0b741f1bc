#pragma once
// Copy and Cut: the selection's bounding rectangle onto the clipboard. Cut
// then leaves the selected pixels in the fill colour, or drops a floating
// piece and leaves the picture under it as it was.

#include "editor/core/commands/CommandParams.h"

class CopyCommand : public CommandWithoutParams {
 public:
  CopyCommand();

  // While there is a selection.
  bool IsEnabled(Image* workingImage, bool floatingSelection) override;
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;

 protected:
  CopyCommand(uint16_t flags, uint16_t secondFlags, unsigned progressTextId);
};

class CutCommand : public CopyCommand {
 public:
  CutCommand();

  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;
};
