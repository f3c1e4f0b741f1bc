/*
 * Both commands work on the destination image: Copy takes the bounding rectangle of its selection
 * into a tiled image and passes that to the clipboard service. Cut runs Copy first and erases only
 * when that has succeeded, so a failed copy loses no pixels.
 */
#include "editor/core/commands/clipboard/CopyCommand.h"

#include <memory>
#include <new>

#include "editor/core/masks/MaskRenderer.h"
#include "framework/hooks/EditorServices.h"
#include "imagecore/image/CropView.h"
#include "imagecore/tmm/TiledImage.h"

CopyCommand::CopyCommand() : CopyCommand(0x0055, 0, 34016) {}

CopyCommand::CopyCommand(uint16_t flags, uint16_t secondFlags, unsigned progressTextId) {
  flags_ = flags;
  secondFlags_ = secondFlags;
  progressTextId_ = progressTextId;
}

bool CopyCommand::IsEnabled(Image* workingImage, bool) { return workingImage && workingImage->HasMask(); }

ImageStatus CopyCommand::Apply(Image*, ShortRect*, Image* destination, ShortRect*) {
  EditorServices* services = GetEditorServices();
  if (!destination || !services)
    return kStatusBadArgument;
  std::unique_ptr<TiledImage> copy(new (std::nothrow) TiledImage);
  if (!copy)
    return kStatusNoMemory;
  ShortRect bounds;
  CropView crop;
  if (const ImageStatus status = CropToSelection(crop, *destination, *destination, bounds))
    return status;
  if (const ImageStatus status = copy->CopyFrom(crop, nullptr))
    return status;
  // The service is only lent the tiled copy, which is freed on return.
  return static_cast<ImageStatus>(services->CopyToClipboard(*copy));
}

// Copy's 0x0055 plus kSnapshot, as Cut changes the picture, and kResetShape, which goes with the
// kMaskChanged set in Apply.
CutCommand::CutCommand() : CopyCommand(0x5055, kDiscardResult, 34017) {}

ImageStatus CutCommand::Apply(Image* source, ShortRect* sourceRect, Image* destination, ShortRect* destinationRect) {
  if (const ImageStatus status = CopyCommand::Apply(source, sourceRect, destination, destinationRect))
    return status;
  // A floating piece needs no fill: kResultDiscarded, together with the kDiscardResult from the
  // constructor, marks the result to be dropped.
  if (flags_ & kFloatingSelection) {
    secondFlags_ |= kResultDiscarded;
    return kStatusOk;
  }
  ShortRect bounds;
  // The bounds come from the mask, so they are read and filled before ClearMask. The destination
  // and the services need no test here, since CopyCommand::Apply has already refused null ones.
  destination->GetMaskBounds(bounds);
  const RgbColour fill = GetEditorServices()->FillColour();
  const uint8_t rgb[3] = {fill.red, fill.green, fill.blue};
  if (const ImageStatus status = destination->FillRectColor(rgb, bounds, imagecore::ColorBits(destination->Format()), true))
    return status;
  MaskRenderer::ClearMask(*destination);
  flags_ |= kMaskChanged;
  return kStatusOk;
}
