/*
 * Fills the destination with the clipboard's picture through the editor services and gives it a
 * mask; the source is not read. The flags record the change only once the copy has succeeded, so a
 * failed paste leaves them alone.
 */
#include "editor/core/commands/clipboard/PasteCommand.h"

#include <memory>

#include "framework/hooks/EditorServices.h"
#include "imagecore/tmm/TiledImage.h"
#include "platform/MessageBox.h"

PasteCommand::PasteCommand() {
  flags_ = 0x5455;
  secondFlags_ = kNewDestination;
  progressTextId_ = 34018;
}

bool PasteCommand::IsEnabled(Image*, bool) {
  EditorServices* services = GetEditorServices();
  return services && services->ClipboardHoldsImage();
}

ImageStatus PasteCommand::Apply(Image*, ShortRect*, Image* destination, ShortRect*) {
  EditorServices* services = GetEditorServices();
  if (!destination || !services)
    return kStatusBadArgument;
  std::unique_ptr<TiledImage> pasted;
  if (const auto status = static_cast<ImageStatus>(services->PasteFromClipboard(pasted))) {
    // Only this status from the services brings up the message; other failures go back to the
    // caller without one.
    if (status == kStatusBadArgument)
      platform::ShowMessageBox("The clipboard holds no picture that can be pasted.", nullptr, platform::kMbOk);
    return status;
  }
  if (const ImageStatus status = destination->CopyFrom(*pasted, nullptr))
    return status;
  destination->SetHasMask(true);
  flags_ |= kMaskChanged;
  secondFlags_ |= kResultFloats;
  return kStatusOk;
}
