#pragma once
// The picture composed under a template: the template dialog makes the
// composite, the command writes it at full size. Never remembered, and a
// parameter block is refused: the composite is made by the dialog alone.

#include <functional>
#include <memory>

#include "editor/core/commands/CommandParams.h"
#include "imagecore/image/TemplateImage.h"

// Runs the template dialog on a new composite and the picture: 0 for OK.
using TemplateDialog = std::function<int(TemplateImage& composite, Image& picture)>;

class TemplateSuperimposeCommand : public CommandWithoutParams {
 public:
  TemplateSuperimposeCommand();

  // Installed by the program; an empty dialog leaves the command without one.
  static void SetDialog(TemplateDialog dialog);

  ImageStatus RunDialog() override;
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;
  // Refused.
  bool SetParams(const void*) override { return false; }

 private:
  std::unique_ptr<TemplateImage> composite_;  // between the dialog and Apply
};
