#include "browser/core/ConvertPictures.h"

#include <memory>

#include "browser/core/AutoName.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/PictureCatalog.h"
#include "browser/core/PictureFileWrite.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagList.h"
#include "imagecore/base/PathName.h"
#include "imagecore/image/ConvertedView.h"
#include "browser/core/PictureRewrite.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

namespace browser {
namespace {

// Diffusion dither where the target holds fewer colours.
constexpr int32_t kConvertDither = 2;

void Say(unsigned id, const std::string& value) {
  platform::ShowMessageBox(TextWithValue(id, value).c_str(), kProductTitle, platform::kMbOk | platform::kMbIconWarning);
}

}  // namespace

std::string ConvertedPath(const std::string& folder, const std::string& source, const char* extension) {
  return PathInFolder(folder, std::string(PathName(source.c_str()).Title()) + extension);
}

ConvertResult ConvertPicture(SDXImageDocFile& source, SDXImageDocFile& target, const std::string& folder,
                             const char* extension, FileExistsDecision& decision) {
  ConvertResult result;
  const std::string sourcePath = PicturePath(source);
  if (sourcePath.empty())
    return result;
  result.target = ConvertedPath(folder, sourcePath, extension);
  switch (decision.Settle(result.target)) {
    case FileExistsDecision::Action::Skip:
      return result;
    case FileExistsDecision::Action::CancelAll:
      result.outcome = ConvertOutcome::kCancelAll;
      return result;
    case FileExistsDecision::Action::Write:
      break;
  }
  const bool exists = platform::FileExists(result.target);
  if (exists && IsSameFile(result.target, sourcePath)) {
    result.outcome = ConvertOutcome::kOwnSource;
    return result;
  }
  const std::unique_ptr<Image> picture = ReadWholePicture(source, nullptr);
  if (!picture)
    return result;
  int32_t kind = picture->Type();
  target.MapColorKind(picture->Type(), kind);
  ConvertedView view;
  if (view.Attach(*picture, static_cast<ImageType>(kind), picture->GetPalette(), kConvertDither) != kStatusOk ||
      !target.SetImageInfo(&view))
    return result;
  const TagList* properties = source.GetPropertySet();
  target.SetPropertySet(properties ? new (std::nothrow) TagList(*properties) : nullptr);
  target.MakeThumbnail(view, 0);
  result.status = WritePictureFile(target, view, result.target, exists);
  target.SetFile(nullptr);
  if (result.status == 0)
    result.outcome = ConvertOutcome::kWritten;
  return result;
}

void ConvertPictures(PictureCatalog& catalog, const std::vector<ImageKey>& keys, const std::string& folder,
                     size_t formatIndex, FileExistsAsk ask) {
  if (formatIndex >= std::size(kConvertFormats))
    return;
  const ConvertFormat& format = kConvertFormats[formatIndex];
  const std::unique_ptr<SDXImageDocFile> target(
      static_cast<SDXImageDocFile*>(CreateImageDocFileOfType(nullptr, format.format)));
  if (!target)
    return;
  FileExistsDecision decision(std::move(ask));
  for (const ImageKey key : keys) {
    const std::unique_ptr<SDXImageDocFile> source(CloneOf(static_cast<SDXImageDocFile*>(catalog.ImageDocFile(key))));
    if (!source)
      continue;
    if (source->GetFormatId() == format.format) {
      TextString name;
      catalog.ImageFileName(key, &name);
      Say(kStringConvertSameFormat, name.Text() ? name.Text() : "");
      continue;
    }
    const ConvertResult result = ConvertPicture(*source, *target, folder, format.extension, decision);
    if (result.outcome == ConvertOutcome::kCancelAll)
      break;
    if (result.outcome == ConvertOutcome::kOwnSource)
      Say(kStringConvertOwnSource, result.target);
    else if (result.status == 7)
      Say(kStringCannotSave, result.target);
  }
}

}  // namespace browser
