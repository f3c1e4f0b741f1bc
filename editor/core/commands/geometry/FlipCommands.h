#pragma once
// Mirror (left to right) and flip (top to bottom) of the selection's
// rectangle; with the selection lifted first, of the lifted piece.

#include <memory>

#include "editor/core/commands/CommandParams.h"
#include "imagecore/image/TransformViews.h"

class FlipHorizontalCommand : public CommandWithoutParams {
 public:
  FlipHorizontalCommand();

  bool IsEnabled(Image* workingImage, bool floatingSelection) override;
  bool TurnsPicture() const override { return true; }
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;

 protected:
  virtual std::unique_ptr<TransformView> MakeView() const { return std::make_unique<MirrorView>(); }
};

class FlipVerticalCommand : public FlipHorizontalCommand {
 protected:
  std::unique_ptr<TransformView> MakeView() const override { return std::make_unique<FlipVerticalView>(); }
};
