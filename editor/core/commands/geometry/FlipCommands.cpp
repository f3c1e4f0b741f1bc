/*
 * Chains two views, a crop to the selection and a turning view over it, and copies the result back
 * into the same bounds of the destination. The size does not change, so no size flag is raised.
 * The vertical flip replaces only MakeView and shares the rest.
 */
#include "editor/core/commands/geometry/FlipCommands.h"

#include "imagecore/base/Progress.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/image/CropView.h"

FlipHorizontalCommand::FlipHorizontalCommand() {
  flags_ = 0x3255;
  progressTextId_ = 34007;
}

bool FlipHorizontalCommand::IsEnabled(Image* workingImage, bool) { return workingImage != nullptr; }

ImageStatus FlipHorizontalCommand::Apply(Image* source, ShortRect*, Image* destination, ShortRect*) {
  if (!source || !destination)
    return kStatusBadArgument;
  ShortRect bounds;
  CropView crop;
  if (const ImageStatus status = CropToSelection(crop, *source, *destination, bounds))
    return status;
  // Declared after the crop it is attached to, so it is destroyed first.
  std::unique_ptr<TransformView> view = MakeView();
  if (const ImageStatus status = view->Attach(crop))
    return status;
  ProgressScope progress((flags_ & kReportProgress) ? sink_ : nullptr);
  progress.SetTextId(progressTextId_);
  // A floating piece flips its mask with it.
  const PixelFormat format =
      (flags_ & kFloatingSelection) ? view->Format() : imagecore::ColorBits(view->Format());
  return CopyImageRect(*destination, bounds, *view, view->Bounds(), format, true, &progress, kScaleBilinear);
}
