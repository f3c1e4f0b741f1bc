// TIFF files from a memory stream: the row reader on every subfile type it
// serves, and the image file read twice: by an Exif TIFF object asked for its
// thumbnail before the information, and by a TIFF object asked after it (a
// TIFF object looks for the Exif thumbnail once the information says Exif).
// A picture that reads is saved again as the object read it, as a TIFF and
// as an Exif TIFF with its properties, and each must read back; then the
// user comment is rewritten in place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzTesting.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifReader.h"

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

std::unique_ptr<SDXTiffImageDocFile> NewTiff(fuzztest::Factory factory) {
  return std::unique_ptr<SDXTiffImageDocFile>(static_cast<SDXTiffImageDocFile*>(factory()));
}

void WriteBack(SDXTiffImageDocFile& file) {
  // Pictures of a few megapixels at most are read, so each input stays
  // quick; smaller ones are written back.
  std::unique_ptr<GlobalMemoryImage> image = fuzztest::ReadPicture(file, 4'000'000);
  if (!image || int64_t{image->Width()} * image->Height() > 1'000'000)
    return;
  fuzztest::WriteCopyAndReadBack(file, *image, SDXTiffImageDocFile::CreateSDXTiffImageDocFile);
  fuzztest::WriteWithPropertiesOf(file, *image, SDXTiffImageDocFile::CreateSDXTiffImageDocFile,
                                  SDXTiffImageDocFile::CreateSDXTiffImageDocFile);
  fuzztest::WriteWithPropertiesOf(file, *image, SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile,
                                  SDXTiffImageDocFile::CreateSDXTiffImageDocFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile stream;
  if (!fuzztest::Load(stream, data, size))
    return 0;
  for (auto [type, page] : {std::pair{kTifFullImage, 0u}, {kTifReducedImage, 1u}, {kTifPage, 1u},
                            {kTifMask, 1u}, {kTifSecondImage, 1u}})
    ReadAllRows(stream, type, page);

  for (const bool thumbnailFirst : {true, false}) {
    auto file = NewTiff(thumbnailFirst ? SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile
                                       : SDXTiffImageDocFile::CreateSDXTiffImageDocFile);
    if (!file->SetFile(&stream))
      return 0;
    if (thumbnailFirst)
      file->ReadThumbnail();
    if (file->ReadInfo(nullptr) != 0)
      continue;
    if (thumbnailFirst) {
      WriteBack(*file);
    } else {
      file->ReadThumbnail();
      fuzztest::RewriteComment(*file, SDXTiffImageDocFile::CreateSDXTiffImageDocFile);
    }
  }
  return 0;
}
