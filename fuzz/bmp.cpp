// Bitmaps read twice from the same bytes: as a file with its file header and
// as a packed bitmap in memory. A picture that reads is written back and read
// again, and must give the same pixels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzTesting.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/MemoryFile.h"

namespace {

using fuzztest::FileBytes;

// The picture of `stream` in a memory image; null when it does not read.
std::unique_ptr<GlobalMemoryImage> Read(FileStream& stream) {
  SDXBMPImageDocFile file;
  file.AttachFile(&stream);
  if (file.ReadInfo(nullptr) != 0)
    return nullptr;
  // Compressed rows can describe a large picture in a few bytes; a quarter
  // of a megapixel at most keeps each input quick.
  return fuzztest::ReadPicture(file, 250'000);
}

std::vector<uint8_t> Pixels(GlobalMemoryImage& image) {
  const PixelFormat format = image.Type() == kImageRgb ? kFormatThreeChannels : kFormatOneChannel;
  const int32_t rowBytes =
      image.Type() == kImageBilevel ? (image.Width() + 7) / 8 : image.Width() * ChannelCount(format);
  std::vector<uint8_t> pixels(size_t(rowBytes) * image.Height());
  image.ReadRect(pixels.data(), rowBytes, image.Bounds(), format, 1);
  return pixels;
}

void ReadWriteRead(FileStream& stream) {
  std::unique_ptr<GlobalMemoryImage> image = Read(stream);
  if (!image)
    return;
  FileBytes written;
  SDXBMPImageDocFile writer;
  writer.AttachFile(&written);
  if (writer.SetImageInfo(image.get()) != 1 || writer.WriteImage(*image, nullptr) != 0)
    __builtin_trap();  // whatever reads can be written
  std::unique_ptr<GlobalMemoryImage> again = Read(written);
  // Palette indexes past a short table are kept but cannot all be stored in
  // 4 bits, so palette pictures only have to read back.
  if (!again || (image->Type() != kImagePalette && Pixels(*again) != Pixels(*image)))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FileBytes file;
  MemoryFile packed;
  for (MemoryFile* stream : {static_cast<MemoryFile*>(&file), &packed}) {
    if (!stream->Open(kOpenCreate) || (size > 0 && stream->Write(data, static_cast<int32_t>(size)) < 0))
      return 0;
    ReadWriteRead(*stream);
  }
  return 0;
}
