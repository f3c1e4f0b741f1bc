// The Exif block: the input as the block of an APP1 segment and as an Exif
// TIFF file whose Exif IFD is where the header points. Whatever properties a
// read yields, the block written from them must read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/TagList.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/MemoryFile.h"

namespace {

std::unique_ptr<SDXExifImageDocFile> NewExif() {
  return std::unique_ptr<SDXExifImageDocFile>(
      static_cast<SDXExifImageDocFile*>(SDXExifImageDocFile::CreateSDXExifImageDocFile()));
}

void WriteBack(SDXExifImageDocFile& read) {
  auto exif = NewExif();
  if (!exif || !read.GetPropertySet())
    return;
  exif->SetPropertySet(new TagList(*read.GetPropertySet()));
  GlobalMemoryImage image;
  if (image.Create(kImageRgb, 8, 8, nullptr) != 0)
    return;
  std::vector<uint8_t> block;
  if (exif->BuildJpegBlock(image, &image, 12, block) != kImageErrorNone)
    __builtin_trap();  // properties read are always writable
  auto again = NewExif();
  if (again->ReadBlock(block.data(), static_cast<uint32_t>(block.size()), 12) != kImageErrorNone)
    __builtin_trap();  // and what we write reads back
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000)
    return 0;
  auto block = NewExif();
  if (block->ReadBlock(data, static_cast<uint32_t>(size), 12) == kImageErrorNone) {
    uint32_t thumbnail = 0;
    if (block->GetThumbnailOffset(thumbnail) && (thumbnail < 12 || thumbnail - 12 >= size))
      __builtin_trap();  // a thumbnail named must lie inside the block
    WriteBack(*block);
  }

  if (size < 8)
    return 0;
  MemoryFile file;
  if (!file.Open(kOpenCreate) || file.Write(data, static_cast<int32_t>(size)) != static_cast<int32_t>(size))
    return 0;
  const bool little = data[0] == 'I' && data[1] == 'I';
  const uint32_t ifd = little ? data[4] | data[5] << 8 | data[6] << 16 | uint32_t{data[7]} << 24
                              : data[7] | data[6] << 8 | data[5] << 16 | uint32_t{data[4]} << 24;
  auto tiff = NewExif();
  tiff->AttachFile(&file);
  if (tiff->ReadExifIfdForTiff(ifd) == kImageErrorNone)
    WriteBack(*tiff);
  tiff->DetachFile();
  return 0;
}
