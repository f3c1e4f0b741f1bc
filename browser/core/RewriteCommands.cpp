#include "browser/core/RewriteCommands.h"

#include <memory>

#include "browser/core/BrowserStrings.h"
#include "browser/core/ConvertPictures.h"
#include "browser/core/PictureCatalog.h"
#include "browser/core/PictureFileWrite.h"
#include "editor/core/commands/geometry/ResizeCommand.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/Progress.h"
#include "platform/FileError.h"
#include "platform/MessageBox.h"

namespace browser {
namespace {

constexpr int32_t kWriteFailed = 7;

void SayCannotSave(const std::string& path) {
  platform::ShowMessageBox(TextWithValue(kStringCannotSave, path).c_str(), kProductTitle,
                           platform::kMbOk | platform::kMbIconWarning);
}

// A new name that another file took meanwhile is said to be taken.
void SayCannotSaveAs(const std::string& path) {
  if (platform::LastFileError().code != platform::kErrorAlreadyExists)
    return SayCannotSave(path);
  platform::ShowMessageBox(TextWithValue(kStringRenameNameTaken, PathName(path.c_str()).FileName()).c_str(),
                           kProductTitle, platform::kMbOk | platform::kMbIconWarning);
}

// A copy of the catalog's file object for the key; null when it has none.
std::unique_ptr<SDXImageDocFile> PictureOf(PictureCatalog& catalog, ImageKey key) {
  return CloneOf(static_cast<SDXImageDocFile*>(catalog.ImageDocFile(key)));
}

// After a successful write over the picture's file, the catalog's own object
// takes the new size and the catalog hears of the change.
void Rewritten(PictureCatalog& catalog, ImageKey key, Image& image, const std::string& path) {
  if (auto* file = static_cast<SDXImageDocFile*>(catalog.ImageDocFile(key)))
    file->SetImageInfo(&image);
  catalog.ImageChanged(key, TextString(path.c_str()));
}

}  // namespace

int RotatePictures(PictureCatalog& catalog, const std::vector<ImageKey>& keys, PictureTurn turn,
                   const NewNameAsk& askNewName) {
  const bool newNames =
      platform::ShowMessageBox(TextWithValue(kStringRenameRotated, "").c_str(), kProductTitle,
                               platform::kMbYesNo | platform::kMbIconQuestion) == platform::kIdYes;
  if (keys.empty())
    return 0;
  int written = 0;
  ProgressScope progress(ProgressSink::Current());
  progress.SetRange(0, static_cast<int32_t>(keys.size()));
  for (size_t i = 0; i < keys.size(); ++i) {
    progress.SetPosition(static_cast<int32_t>(i));
    if (const std::unique_ptr<SDXImageDocFile> file = PictureOf(catalog, keys[i])) {
      const std::string path = PicturePath(*file);
      progress.SetText(TextWithValue(kStringRotating, PathName(path.c_str()).FileName()).c_str());
      ProgressScope reading(progress.Sink());
      reading.SetRange(0, 2);
      if (const std::unique_ptr<Image> turned = ReadTurnedPicture(*file, turn, progress.Sink())) {
        reading.Step(1);
        if (newNames) {
          const std::optional<std::string> target = askNewName ? askNewName(path) : std::nullopt;
          const int32_t status = target ? WriteTurnedAs(*file, *turned, *target) : 0;
          if (status == kWriteFailed)
            SayCannotSaveAs(*target);
          written += target && status == 0;
        } else {
          const int32_t status = WriteTurnedInPlace(*file, *turned, turn);
          if (status == 0) {
            Rewritten(catalog, keys[i], *turned, path);
            ++written;
          } else if (status == kWriteFailed) {
            SayCannotSave(path);
          }
        }
      }
    }
    if (progress.IsCancelled())
      break;
  }
  return written;
}

int ResizePictures(PictureCatalog& catalog, const std::vector<ImageKey>& keys) {
  int tried = 0;
  for (const ImageKey key : keys) {
    const std::unique_ptr<SDXImageDocFile> file = PictureOf(catalog, key);
    const std::unique_ptr<Image> picture = file ? ReadWholePicture(*file, nullptr) : nullptr;
    const std::unique_ptr<Image> resized(picture ? picture->Clone() : nullptr);
    if (!resized)
      continue;
    ResizeCommand command;
    command.SetSource(picture.get(), nullptr);
    command.SetDestination(resized.get(), nullptr);
    if (command.Execute() != kStatusOk)
      continue;
    ++tried;
    if (WriteResizedInPlace(*file, *resized) == 0)
      Rewritten(catalog, key, *resized, PicturePath(*file));
  }
  return tried;
}

}  // namespace browser
