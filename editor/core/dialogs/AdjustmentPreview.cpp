/*
 * Prepare reads the source through an optional crop and a scaling view into before_, then copies
 * that into after_. Update runs the command from before_ to after_, so successive changes do not
 * pile up. It needs a Prepare that succeeded.
 */
#include "editor/core/dialogs/AdjustmentPreview.h"

#include "editor/core/commands/ImageCommand.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/image/CropView.h"
#include "imagecore/image/ScaledView.h"

ImageStatus AdjustmentPreview::Prepare(Image& source, const PreviewLayout& layout) {
  // Cleared first, so that after any failure Update refuses to run.
  prepared_ = false;
  // A very thin area can round down to a side of 0 in PreviewLayout::Fit.
  if (layout.width <= 0 || layout.height <= 0)
    return kStatusBadArgument;
  // Declared outside the branch because the scaled view is attached to it through area.
  CropView crop;
  Image* area = &source;
  if (layout.cropped) {
    if (const ImageStatus status = crop.Attach(source, layout.area))
      return status;
    area = &crop;
  }
  ScaledView scaled;
  const auto width = static_cast<int16_t>(layout.width);
  const auto height = static_cast<int16_t>(layout.height);
  if (const ImageStatus status = scaled.AttachScaled(*area, width, height, kScaleBilinear))
    return status;
  ImageStatus status = before_.Create(source.Type(), width, height, source.GetPalette());
  if (status == kStatusOk)
    status = after_.Create(source.Type(), width, height, source.GetPalette());
  if (status == kStatusOk)
    status = CopyImage(before_, scaled, 0, false, nullptr, kScaleBilinear);
  // Until the first Update the after picture shows the unchanged one.
  if (status == kStatusOk)
    status = CopyImage(after_, before_, 0, false, nullptr, kScaleBilinear);
  if (status != kStatusOk) {
    before_.Release();
    after_.Release();
    return status;
  }
  prepared_ = true;
  return kStatusOk;
}

ImageStatus AdjustmentPreview::Update(ImageCommand& command, const void* block) {
  if (!prepared_)
    return kStatusBadArgument;
  return command.ApplyPreview(&before_, &after_, block);
}
