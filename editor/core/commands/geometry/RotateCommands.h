#pragma once
// Quarter and half turns of the picture, or of the lifted selection.

#include "editor/core/commands/CommandParams.h"
#include "imagecore/image/TransformViews.h"

class RotateCommand : public CommandWithoutParams {
 public:
  bool IsEnabled(Image* workingImage, bool floatingSelection) override;
  bool TurnsPicture() const override { return true; }

 protected:
  RotateCommand();
  // A quarter turn: the destination takes the turned size.
  ImageStatus ApplyQuarterTurn(TransformView& view, Image* source, Image* destination);
};

class RotateLeftCommand : public RotateCommand {
 public:
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;
};

class RotateRightCommand : public RotateCommand {
 public:
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;
};

class Rotate180Command : public RotateCommand {
 public:
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;
};
