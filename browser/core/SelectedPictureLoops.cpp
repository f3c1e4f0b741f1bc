#include "browser/core/SelectedPictureLoops.h"

#include "browser/core/BrowserStrings.h"
#include "browser/core/PictureCatalog.h"
#include "fileformats/SDXDocumentFile.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/Progress.h"

namespace browser {

namespace {

// Runs `step` for each picture at its position; the user's cancel ends the
// loop after the picture in hand.
void EachPicture(const std::vector<ImageKey>& keys, const std::function<void(ProgressScope&, ImageKey)>& step) {
  ProgressScope progress(ProgressSink::Current());
  progress.SetRange(0, static_cast<int32_t>(keys.size()));
  for (size_t i = 0; i < keys.size(); ++i) {
    progress.SetPosition(static_cast<int32_t>(i));
    step(progress, keys[i]);
    if (progress.IsCancelled())
      return;
  }
  progress.Finish();
}

}  // namespace

void OpenPictures(PictureCatalog& pictures, const std::vector<ImageKey>& keys, const OpenPicture& open) {
  EachPicture(keys, [&](ProgressScope& progress, ImageKey key) {
    const SDXDocumentFile* file = pictures.ImageDocFile(key);
    if (!file)
      return;
    PathName path;
    file->GetFileName(path);
    progress.SetText(TextWithValue(kStringOpeningImage, path.FileName()).c_str());
    if (std::unique_ptr<SDXDocumentFile> copy = CloneOf(file))
      open(key, std::move(copy));
  });
}

std::vector<ImageKey> DeletePictures(PictureCatalog& pictures, const std::vector<ImageKey>& keys) {
  std::vector<ImageKey> deleted;
  EachPicture(keys, [&](ProgressScope& progress, ImageKey key) {
    TextString name;
    if (pictures.ImageFileName(key, &name) == CatalogOk)
      progress.SetText(TextWithValue(kStringDeletingImage, name.Text()).c_str());
    if (pictures.ImageDelete(key) == CatalogOk)
      deleted.push_back(key);
  });
  return deleted;
}

}  // namespace browser
