/*
 * Changes only the destination's mask. Apply is shared: it calls the virtual Select, which fills
 * the mask or clears it, and flags the mask as changed only on success.
 */
#include "editor/core/commands/selection/SelectAllCommand.h"

#include "editor/core/masks/MaskRenderer.h"

SelectAllCommand::SelectAllCommand() : SelectAllCommand(34014) {}

SelectAllCommand::SelectAllCommand(unsigned progressTextId) {
  flags_ = 0x5455;
  progressTextId_ = progressTextId;
}

bool SelectAllCommand::IsEnabled(Image* workingImage, bool floatingSelection) {
  // A picture without a mask counts as not selected. A floating piece enables the command even
  // when the mask is full.
  return workingImage && (!workingImage->HasMask() || floatingSelection || !workingImage->IsMaskFull());
}

ImageStatus SelectAllCommand::Apply(Image*, ShortRect*, Image* destination, ShortRect*) {
  if (!destination)
    return kStatusBadArgument;
  const ImageStatus status = Select(*destination);
  if (status == kStatusOk)
    flags_ |= kMaskChanged;
  return status;
}

ImageStatus SelectAllCommand::Select(Image& image) { return MaskRenderer::SelectAll(image); }

bool SelectNoneCommand::IsEnabled(Image* workingImage, bool) { return workingImage && workingImage->HasMask(); }

ImageStatus SelectNoneCommand::Select(Image& image) { return MaskRenderer::ClearMask(image); }
