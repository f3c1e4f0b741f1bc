// JPEG files from a memory stream: the information with its metadata
// segments, the picture, and the embedded thumbnail. A picture that reads is
// saved again as the object read it (with its Exif or camera block) and as an
// Exif JPEG with its properties, and each must read back; then the user
// comment is rewritten in place.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzTesting.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile stream;
  if (!fuzztest::Load(stream, data, size))
    return 0;
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
  if (!file.SetFile(&stream) || file.ReadInfo(nullptr) != 0)
    return 0;
  file.ReadThumbnail();
  file.ReadReducedThumbnail(160, 160, nullptr);
  // Pictures of a few megapixels at most, so each input stays quick; smaller
  // ones are written back.
  if (std::unique_ptr<GlobalMemoryImage> image = fuzztest::ReadPicture(file, 4'000'000);
      image && int64_t{image->Width()} * image->Height() <= 1'000'000) {
    fuzztest::WriteCopyAndReadBack(file, *image, SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile);
    fuzztest::WriteWithPropertiesOf(file, *image, SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile,
                                    SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile);
  }
  fuzztest::RewriteComment(file, SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile);
  return 0;
}
