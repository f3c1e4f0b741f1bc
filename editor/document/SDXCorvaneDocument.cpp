#include "editor/document/SDXCorvaneDocument.h"

#include "fileformats/SDXImageDocFile.h"
#include "framework/app/CommandIds.h"
#include "framework/hooks/PicturePropertiesHook.h"
#include "imagecore/base/PathName.h"

namespace {

constexpr int32_t kPropertiesCommand = 651;

}  // namespace

const char* ColorDepthText(int32_t colorKind) {
  switch (colorKind) {
    case 0:
      return "2 colors (B/W)";
    case 6:
      return "16 Colors";
    case 2:
      return "256 Gray scale";
    case 3:
      return "256 Index color";
    default:
      return "16.7 million colors";
  }
}

int32_t SDXCorvaneDocument::SaveToDocFile(SDXDocumentFile* file) {
  const int32_t result = SDXImageDocument::SaveToDocFile(file);
  if (result != 0)
    return result;
  auto* image = static_cast<SDXImageDocFile*>(file);  // the base refuses any other
  properties_.SetThumbnail(image->GetThumbnail());
  properties_.SetColorDepthText(TextString(ColorDepthText(image->GetColorKind())));
  if (Image* base = Model().GetBaseImage()) {
    TextString size;
    size.Format("%d x %d", base->Width(), base->Height());
    properties_.SetPixelSizeText(size);
  }
  TextString name;
  image->GetFileName(name);
  if (!name.IsEmpty()) {
    const PathName path(name);
    properties_.SetFileNameText(TextString(path.FileName()));
    properties_.SetLocationText(TextString(path.Directory(true)));
  }
  return 0;
}

void SDXCorvaneDocument::OnFileProperties() {
  if (ShowPicturePropertiesWindow(properties_, properties_.CameraMarker() != 0))
    Model().StoreComment(properties_.CommentText().Text());
}

bool SDXCorvaneDocument::TryBefore(wxEvent& event) {
  if (framework::CommandOf(event.GetId()) == kPropertiesCommand) {
    if (event.GetEventType() == wxEVT_UPDATE_UI) {
      static_cast<wxUpdateUIEvent&>(event).Enable(HasPicturePropertiesWindow() && !Model().IsProvisional());
      return true;
    }
    if (event.GetEventType() == wxEVT_MENU) {
      if (!Model().IsProvisional())
        OnFileProperties();
      return true;
    }
  }
  return SDXImageDocument::TryBefore(event);
}
