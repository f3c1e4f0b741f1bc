#pragma once
// Cuts the picture down to the selection's bounding rectangle; the whole
// result is then selected, without a selection.

#include "editor/core/commands/CommandParams.h"

class CropCommand : public CommandWithoutParams {
 public:
  CropCommand();

  // Only for a selection smaller than the picture, and none floating.
  bool IsEnabled(Image* workingImage, bool floatingSelection) override;
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;
};
