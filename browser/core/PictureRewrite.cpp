#include "browser/core/PictureRewrite.h"

#include <new>

#include "browser/core/PictureFileWrite.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/image/TransformViews.h"
#include "imagecore/tmm/TiledImage.h"

namespace browser {
namespace {

constexpr int32_t kWriteFailed = 7;
// The camera's type text, which a turned or resized picture no longer matches
// for an upload to that camera.
constexpr PropertyKey kPropCameraType = 0x160207;

std::unique_ptr<TransformView> ViewFor(PictureTurn turn) {
  // Writing into a counter-clockwise view leaves the picture turned clockwise
  // in the image under it, and the other way round.
  switch (turn) {
    case PictureTurn::Clockwise:
      return std::make_unique<RotateLeftView>();
    case PictureTurn::CounterClockwise:
      return std::make_unique<RotateRightView>();
    case PictureTurn::Half:
      break;
  }
  return std::make_unique<Rotate180View>();
}

void DropCameraType(TagList* properties) {
  if (!properties)
    return;
  if (TagEntry* entry = properties->Find(kPropCameraType)) {
    properties->Remove(entry);
    delete entry;
  }
}

// The pixels now stand as they are to be shown.
void MakeUpright(TagList* properties) {
  if (!properties || !properties->Find(kPropOrientation))
    return;
  const uint16_t upright = 1;
  properties->SetValue(kPropOrientation, kTagShort, 1, &upright);
}

std::unique_ptr<SDXImageDocFile> CopyFor(SDXImageDocFile& file, Image& image) {
  std::unique_ptr<SDXImageDocFile> copy = CloneOf(&file);
  if (!copy || !copy->SetImageInfo(&image))
    return nullptr;
  copy->MakeThumbnail(image, 0);
  return copy;
}

}  // namespace

std::unique_ptr<Image> ReadWholePicture(SDXImageDocFile& file, ProgressSink* progress) {
  if (file.ReadInfo(nullptr) != 0)
    return nullptr;
  std::unique_ptr<TiledImage> image(new (std::nothrow) TiledImage);
  if (!image ||
      image->Create(static_cast<ImageType>(file.GetColorKind()), file.GetWidth(), file.GetHeight(),
                    file.GetPalette()) != kStatusOk ||
      file.ReadImage(*image, progress) != 0)
    return nullptr;
  return image;
}

std::unique_ptr<Image> ReadTurnedPicture(SDXImageDocFile& file, PictureTurn turn, ProgressSink* progress) {
  if (file.ReadInfo(nullptr) != 0)
    return nullptr;
  const bool quarter = turn != PictureTurn::Half;
  std::unique_ptr<TiledImage> image(new (std::nothrow) TiledImage);
  if (!image || image->Create(static_cast<ImageType>(file.GetColorKind()), quarter ? file.GetHeight() : file.GetWidth(),
                              quarter ? file.GetWidth() : file.GetHeight(), file.GetPalette()) != kStatusOk)
    return nullptr;
  {
    const std::unique_ptr<TransformView> view = ViewFor(turn);
    if (view->Attach(*image) != kStatusOk || file.ReadImage(*view, progress) != 0)
      return nullptr;
  }
  return image;
}

int32_t WriteTurnedInPlace(SDXImageDocFile& file, Image& turned, PictureTurn turn) {
  const std::string path = PicturePath(file);
  std::unique_ptr<SDXImageDocFile> copy = CopyFor(file, turned);
  if (path.empty() || !copy)
    return kWriteFailed;
  MakeUpright(copy->GetPropertySet());
  if (turn != PictureTurn::Half)
    DropCameraType(copy->GetPropertySet());
  const int32_t status = WritePictureFile(*copy, turned, path, true);
  if (status == 0)
    file.SetImageInfo(&turned);
  return status;
}

int32_t WriteTurnedAs(SDXImageDocFile& file, Image& turned, const std::string& path) {
  std::unique_ptr<SDXImageDocFile> copy = CopyFor(file, turned);
  if (!copy)
    return kWriteFailed;
  MakeUpright(copy->GetPropertySet());
  DropCameraType(copy->GetPropertySet());
  return WritePictureFile(*copy, turned, path, false);
}

int32_t WriteResizedInPlace(SDXImageDocFile& file, Image& resized) {
  const std::string path = PicturePath(file);
  std::unique_ptr<SDXImageDocFile> copy = CopyFor(file, resized);
  if (path.empty() || !copy)
    return kWriteFailed;
  DropCameraType(copy->GetPropertySet());
  const int32_t status = WritePictureFile(*copy, resized, path, true);
  if (status == 0)
    file.SetImageInfo(&resized);
  return status;
}

}  // namespace browser
