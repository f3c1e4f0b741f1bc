/*
 * Scales the source through a view to the size in params_ and copies it into the destination,
 * whose size change is then flagged.
 */
#include "editor/core/commands/geometry/ResizeCommand.h"

#include "editor/core/commands/DialogIds.h"
#include "editor/core/commands/ParameterDialog.h"
#include "imagecore/image/ScaledView.h"

ResizeCommand::ResizeCommand() {
  flags_ = 0x32D5;
  progressTextId_ = 34010;
  params_ = {-1, -1, 1};
}

ImageStatus ResizeCommand::RunDialog() {
  // The size is taken afresh at each opening, while keepAspect carries over from the last one.
  if (source_) {
    params_.width = source_->Width();
    params_.height = source_->Height();
  }
  return static_cast<ImageStatus>(RunParameterDialog(*this, kResizeDialog));
}

ImageStatus ResizeCommand::Apply(Image* source, ShortRect*, Image* destination, ShortRect*) {
  if (!source || !destination)
    return kStatusBadArgument;
  ScaledView view;
  // Every failure to attach reaches the caller as a bad argument, whatever status the view gave.
  if (view.AttachScaled(*source, params_.width, params_.height, kScaleBilinear) != kStatusOk)
    return kStatusBadArgument;
  const ImageStatus status = CopyWholeView(view, *destination);
  if (status == kStatusOk)
    secondFlags_ |= kSizeChanged;
  return status;
}
