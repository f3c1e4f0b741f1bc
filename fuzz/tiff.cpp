// TIFF files from a memory stream: the image file's information, stored
// thumbnail and picture, and the row reader on every subfile type it serves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifReader.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/MemoryFile.h"

namespace {

// Reads every row of one subfile type and page straight through the module.
void ReadAllRows(MemoryFile& stream, uint32_t type, uint32_t page) {
  TifContext context;
  if (!TifOpenImage(context, &stream, type, page))
    return;
  const uint32_t rowBytes = context.reader.rowBytes;
  const uint32_t rows = context.reader.length;
  if (uint64_t{rowBytes} * rows > 16'000'000)
    return;
  std::vector<uint8_t> row(rowBytes);
  // Backwards too, so the sequential reader restarts.
  for (uint32_t y = 0; y < rows; y += 7)
    TifReadRows(context, &stream, type, 0, y, 1, row.data(), row.size(), page);
  for (int64_t y = int64_t{rows} - 1; y >= 0; y -= 41)
    TifReadRows(context, &stream, type, 0, static_cast<uint32_t>(y), 1, row.data(), row.size(), page);
  TifCloseImage(context, &stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile stream;
  if (!stream.Open(kOpenCreate) || (size > 0 && stream.Write(data, static_cast<int32_t>(size)) < 0))
    return 0;
  for (auto [type, page] : {std::pair{kTifFullImage, 0u}, {kTifReducedImage, 1u}, {kTifPage, 1u},
                            {kTifMask, 1u}, {kTifSecondImage, 1u}})
    ReadAllRows(stream, type, page);

  std::unique_ptr<SDXDocumentFile> object(SDXTiffImageDocFile::CreateSDXTiffImageDocFile());
  auto& file = static_cast<SDXTiffImageDocFile&>(*object);
  if (!file.SetFile(&stream))
    return 0;
  file.ReadThumbnail();
  if (file.ReadInfo(nullptr) != 0)
    return 0;
  // Pictures of a few megapixels at most, so each input stays quick.
  if (int64_t{file.GetWidth()} * file.GetHeight() <= 4'000'000) {
    GlobalMemoryImage image;
    if (image.Create(static_cast<ImageType>(file.GetColorKind()), file.GetWidth(),
                     file.GetHeight(), file.GetPalette()) == 0)
      file.ReadImage(image, nullptr);
  }
  return 0;
}
