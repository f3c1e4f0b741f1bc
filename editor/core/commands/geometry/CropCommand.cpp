/*
 * Copies the part of the source inside the selection's bounds over the destination, which takes
 * the smaller size, and then clears the mask there.
 */
#include "editor/core/commands/geometry/CropCommand.h"

#include "editor/core/masks/MaskRenderer.h"
#include "imagecore/image/CropView.h"

CropCommand::CropCommand() {
  flags_ = 0x5255;
  progressTextId_ = 34006;
}

bool CropCommand::IsEnabled(Image* workingImage, bool floatingSelection) {
  if (!workingImage || floatingSelection)
    return false;
  ShortRect bounds;
  workingImage->GetMaskBounds(bounds);
  // One shorter side is enough: bounds of 100 x 50 in a 100 x 80 picture enable the command.
  return bounds.right - bounds.left < workingImage->Width() || bounds.bottom - bounds.top < workingImage->Height();
}

ImageStatus CropCommand::Apply(Image* source, ShortRect*, Image* destination, ShortRect*) {
  if (!source || !destination)
    return kStatusBadArgument;
  ShortRect bounds;
  CropView crop;
  if (const ImageStatus status = CropToSelection(crop, *source, *destination, bounds))
    return status;
  if (const ImageStatus status = CopyWholeView(crop, *destination))
    return status;
  secondFlags_ |= kSizeChanged;
  // A mask that cannot be cleared does not fail the crop; only the flag stays unset.
  if (MaskRenderer::ClearMask(*destination) == kStatusOk)
    flags_ |= kMaskChanged;
  return kStatusOk;
}
