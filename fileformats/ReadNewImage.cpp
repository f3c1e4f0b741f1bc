#include "fileformats/ReadNewImage.h"

#include <new>

#include "fileformats/SDXImageDocFile.h"
#include "imagecore/image/GlobalMemoryImage.h"

std::unique_ptr<GlobalMemoryImage> ReadNewImage(SDXImageDocFile& file, ProgressSink* progress) {
  if (file.ReadInfo(progress) != kStatusOk)
    return nullptr;
  std::unique_ptr<GlobalMemoryImage> image(new (std::nothrow) GlobalMemoryImage);
  if (!image) {
    file.SetError(kImageErrorNoMemory);
    return nullptr;
  }
  const auto type = static_cast<ImageType>(file.GetColorKind());
  const ImageStatus created =
      file.FillsWholePicture()
          ? image->CreateUnfilled(type, file.GetWidth(), file.GetHeight(), file.GetPalette())
          : image->Create(type, file.GetWidth(), file.GetHeight(), file.GetPalette());
  if (created != kStatusOk) {
    file.SetError(created == kStatusNoMemory ? kImageErrorNoMemory : kImageErrorUnsupported);
    return nullptr;
  }
  int16_t horizontal = 0;
  int16_t vertical = 0;
  if (file.GetResolution(1, horizontal, vertical) && horizontal > 0)
    image->SetResolution(horizontal);
  if (file.ReadImage(*image, progress) != kStatusOk)
    return nullptr;
  return image;
}
