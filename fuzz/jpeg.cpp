// JPEG files from a memory stream: the information with its metadata
// segments, the picture, and the embedded thumbnail.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile stream;
  if (!stream.Open(kOpenCreate) || (size > 0 && stream.Write(data, static_cast<int32_t>(size)) < 0))
    return 0;
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
  if (!file.SetFile(&stream) || file.ReadInfo(nullptr) != 0)
    return 0;
  file.ReadThumbnail();
  file.ReadReducedThumbnail(160, 160, nullptr);
  // Pictures of a few megapixels at most, so each input stays quick.
  if (int64_t{file.GetWidth()} * file.GetHeight() <= 4'000'000) {
    GlobalMemoryImage image;
    if (image.Create(static_cast<ImageType>(file.GetColorKind()), file.GetWidth(), file.GetHeight(), nullptr) == 0)
      file.ReadImage(image, nullptr);
  }
  return 0;
}
