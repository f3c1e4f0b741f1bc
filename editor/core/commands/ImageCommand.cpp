/*
 * Runs an image command in a fixed order: an optional dialog, PreApply, Apply on the source and
 * destination with their rectangles, then PostApply. Init sets the images and clears per-run
 * state, and the setters can replace images and rectangles before Execute. The helpers at the end
 * copy or crop through a view for derived commands.
 */
#include "editor/core/commands/ImageCommand.h"

#include "imagecore/image/CopyImage.h"
#include "imagecore/image/CropView.h"
#include "platform/MessageBox.h"

ImageCommand::ImageCommand() { Init(nullptr, nullptr); }

void ImageCommand::Init(Image* source, Image* destination) {
  source_ = source;
  destination_ = destination;
  secondFlags_ &= static_cast<uint16_t>(~(kNewDestination | kDiscardResult));
  progressTextId_ = 0;
  sink_ = nullptr;
  flags_ = static_cast<uint16_t>(kDefaultFlags | (flags_ & kMaskChanged));
  Reset();
}

// A dialog that returns a nonzero status ends the run before PreApply, so PostApply is skipped
// too. Once PreApply has been called, PostApply runs even if it or Apply failed, and the first
// failure is returned.
ImageStatus ImageCommand::Execute() {
  if ((flags_ & kHasDialog) && (flags_ & kInteractive)) {
    if (const ImageStatus status = RunDialog())
      return status;
  }
  ImageStatus status = PreApply();
  if (status == kStatusOk)
    status = Apply(source_, &sourceRect_, destination_, &destinationRect_);
  PostApply();
  return status;
}

bool ImageCommand::IsEnabled(Image*, bool) { return true; }

void ImageCommand::Reset() {
  flags_ &= static_cast<uint16_t>(~kMaskChanged);
  secondFlags_ &= static_cast<uint16_t>(~(kResultFloats | kResultDiscarded | kSizeChanged));
}

// The base version always fails, so a command with kHasDialog must override it to run
// interactively.
ImageStatus ImageCommand::RunDialog() {
  platform::ShowMessageBox("Dialog Goes Here", nullptr, platform::kMbOk);
  return kStatusBadArgument;
}

ImageStatus ImageCommand::ApplyPreview(Image*, Image*, const void*) { return kStatusBadArgument; }

void ImageCommand::SetSource(Image* image, const ShortRect* rect) {
  if (!image)
    return;
  source_ = image;
  if (rect)
    sourceRect_ = *rect;
}

// Unlike SetSource, this accepts null and so clears the destination. A null rectangle keeps the
// previous one.
void ImageCommand::SetDestination(Image* image, const ShortRect* rect) {
  destination_ = image;
  if (rect)
    destinationRect_ = *rect;
}

// Looks only at the lowest bit, so 2 switches the mode off. The old state is returned for
// restoring later.
bool ImageCommand::SetInteractive(int flag) {
  const bool was = flags_ & kInteractive;
  flags_ = static_cast<uint16_t>((flags_ & ~kInteractive) | ((flag & 1) ? kInteractive : 0));
  return was;
}

ImageStatus ImageCommand::RunThroughView(Image& view, Image& destination) {
  ProgressScope progress((flags_ & kReportProgress) ? sink_ : nullptr);
  progress.SetTextId(progressTextId_);
  ShortRect rect;
  view.GetMaskBounds(rect);
  return CopyImageRect(destination, rect, view, rect, imagecore::ColorBits(view.Format()), true, &progress,
                       kScaleBilinear);
}

ImageStatus ImageCommand::CopyWholeView(Image& view, Image& destination) {
  ProgressScope progress((flags_ & kReportProgress) ? sink_ : nullptr);
  progress.SetTextId(progressTextId_);
  // The old contents go before the copy, so a failed copy does not bring them back.
  destination.Release();
  const ImageStatus status = destination.CopyFrom(view, &progress);
  destination.SetMaskBoundsValid(false);
  return status;
}

ImageStatus ImageCommand::CropToSelection(CropView& crop, Image& source, const Image& selected, ShortRect& bounds) {
  selected.GetMaskBounds(bounds);
  return crop.Attach(source, bounds);
}
