/*
 * Turns the source through a view that each command picks and copies it whole into the
 * destination. Quarter turns share one helper, which flags the size change; the half turn goes its
 * own way.
 */
#include "editor/core/commands/geometry/RotateCommands.h"

RotateCommand::RotateCommand() {
  flags_ = 0x3255;
  progressTextId_ = 34011;
}

bool RotateCommand::IsEnabled(Image* workingImage, bool) { return workingImage != nullptr; }

ImageStatus RotateCommand::ApplyQuarterTurn(TransformView& view, Image* source, Image* destination) {
  if (!source || !destination)
    return kStatusBadArgument;
  if (const ImageStatus status = view.Attach(*source))
    return status;
  const ImageStatus status = CopyWholeView(view, *destination);
  // Width and height swap, 300 x 200 becoming 200 x 300. The flag is raised for a square picture
  // as well.
  if (status == kStatusOk)
    secondFlags_ |= kSizeChanged;
  return status;
}

ImageStatus RotateLeftCommand::Apply(Image* source, ShortRect*, Image* destination, ShortRect*) {
  RotateLeftView view;
  return ApplyQuarterTurn(view, source, destination);
}

ImageStatus RotateRightCommand::Apply(Image* source, ShortRect*, Image* destination, ShortRect*) {
  RotateRightView view;
  return ApplyQuarterTurn(view, source, destination);
}

ImageStatus Rotate180Command::Apply(Image* source, ShortRect*, Image* destination, ShortRect*) {
  if (!source || !destination)
    return kStatusBadArgument;
  Rotate180View view;
  if (const ImageStatus status = view.Attach(*source))
    return status;
  // No size flag here, since a half turn keeps width and height.
  return RunThroughView(view, *destination);
}
