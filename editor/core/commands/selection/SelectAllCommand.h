#pragma once
// Select All and Select None: the whole picture selected, or no selection.

#include "editor/core/commands/CommandParams.h"

class SelectAllCommand : public CommandWithoutParams {
 public:
  SelectAllCommand();

  // Unless the whole picture is selected already and nothing floats.
  bool IsEnabled(Image* workingImage, bool floatingSelection) override;
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;

 protected:
  explicit SelectAllCommand(unsigned progressTextId);
  virtual ImageStatus Select(Image& image);
};

class SelectNoneCommand : public SelectAllCommand {
 public:
  SelectNoneCommand() : SelectAllCommand(34015) {}

  // While there is a selection.
  bool IsEnabled(Image* workingImage, bool floatingSelection) override;

 protected:
  ImageStatus Select(Image& image) override;
};
