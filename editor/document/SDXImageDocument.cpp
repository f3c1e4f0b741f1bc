#include "editor/document/SDXImageDocument.h"

#include "editor/view/SDXImageView.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/ImageError.h"
#include "fileformats/SDXImageDocFile.h"
#include "framework/dialogs/SaveAsDialog.h"

namespace {

constexpr int32_t kNotAnImageFile = 11;
int16_t g_untitledCounter = 1;  // interface thread only

}  // namespace

SDXImageDocument::SDXImageDocument() : model_(*this) {}

SDXImageDocument::~SDXImageDocument() = default;

bool SDXImageDocument::LoadFromDocFile() {
  auto* file = dynamic_cast<SDXImageDocFile*>(GetDocFile());
  return file && model_.Load(*file);
}

int32_t SDXImageDocument::SaveToDocFile(SDXDocumentFile* file) {
  auto* image = dynamic_cast<SDXImageDocFile*>(file);
  return image ? model_.Save(*image) : kNotAnImageFile;
}

std::unique_ptr<SaveAsDialog> SDXImageDocument::CreateSaveAsDialog() {
  auto dialog = std::make_unique<SaveAsDialog>();
  dialog->SetFormatMask(kFileFormatMaskImages);
  return dialog;
}

int16_t SDXImageDocument::NextUntitledNumber() { return g_untitledCounter++; }

SDXImageView* SDXImageDocument::FirstView() const {
  return dynamic_cast<SDXImageView*>(GetFirstView());
}

void SDXImageDocument::RedrawViews() { UpdateAllViews(); }

void SDXImageDocument::UpdateViewLayouts() {
  for (wxView* view : GetViewsVector())
    if (auto* image = dynamic_cast<SDXImageView*>(view))
      image->UpdateLayout();
}

ShortRect SDXImageDocument::VisibleImageRect() {
  SDXImageView* view = FirstView();
  return view ? view->ViewToImage(view->Client()) : ShortRect();
}
