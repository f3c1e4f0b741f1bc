/*
 * The work is split in two: RunDialog lets the installed dialog fill a new composite, and Apply
 * copies that composite into the destination. composite_ carries it from one to the other, so
 * Apply answers kStatusBadArgument unless a dialog run has succeeded before it.
 */
#include "editor/core/commands/TemplateSuperimposeCommand.h"

#include <new>

namespace {
TemplateDialog& Dialog() {
  static TemplateDialog dialog;
  return dialog;
}
}  // namespace

// The default flags 0x12D5 with kNeverRemember (0x0100) added.
TemplateSuperimposeCommand::TemplateSuperimposeCommand() { flags_ = 0x13D5; }

void TemplateSuperimposeCommand::SetDialog(TemplateDialog dialog) { Dialog() = std::move(dialog); }

ImageStatus TemplateSuperimposeCommand::RunDialog() {
  if (!Dialog() || !source_)
    return ImageCommand::RunDialog();
  composite_.reset(new (std::nothrow) TemplateImage);
  if (!composite_)
    return kStatusNoMemory;
  const int answer = Dialog()(*composite_, *source_);
  if (answer != 0)
    composite_.reset();
  return static_cast<ImageStatus>(answer);
}

ImageStatus TemplateSuperimposeCommand::Apply(Image* source, ShortRect*, Image* destination, ShortRect*) {
  // Moving the composite out frees it when Apply returns, whatever the status, so each Apply needs
  // a dialog run of its own.
  std::unique_ptr<TemplateImage> composite = std::move(composite_);
  if (!composite || !source || !destination)
    return kStatusBadArgument;
  ImageStatus status = composite->SetPreviewReduction(1);
  if (status == kStatusOk)
    status = destination->CopyFrom(*composite, nullptr);
  if (status == kStatusOk && (destination->Width() != source->Width() || destination->Height() != source->Height()))
    secondFlags_ |= kSizeChanged;
  return status;
}
